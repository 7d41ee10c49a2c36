tarvolk_add_fuzzer(stream_restore SOURCE stream_restore.cpp LIBS qz_core)
