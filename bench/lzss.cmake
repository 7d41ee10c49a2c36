tarvolk_add_benchmark(lzss_bench SOURCES lzss.cpp LIBS tarvolk_lzss)
