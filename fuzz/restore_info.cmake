tarvolk_add_fuzzer(restore_info SOURCE restore_info.cpp LIBS qz_core)
