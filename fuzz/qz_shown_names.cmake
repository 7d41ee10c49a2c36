tarvolk_add_fuzzer(qz_shown_names SOURCE qz_shown_names.cpp LIBS qz_core)
