tarvolk_add_fuzzer(lzss_decode SOURCE lzss_decode.cpp LIBS tarvolk_lzss)
