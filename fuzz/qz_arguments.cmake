tarvolk_add_fuzzer(qz_arguments SOURCE qz_arguments.cpp LIBS qz_core)
