tarvolk_add_benchmark(operations_bench SOURCES operations.cpp
  LIBS tarvolk_codec tarvolk_files tarvolk_resources tarvolk_text
       qorwin_user qorwin_kernel)
