tarvolk_add_fuzzer(lzss_levels SOURCE lzss_levels.cpp LIBS tarvolk_lzss)
