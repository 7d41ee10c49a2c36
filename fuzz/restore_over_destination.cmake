tarvolk_add_fuzzer(restore_over_destination SOURCE restore_over_destination.cpp
  LIBS tarvolk_codec tarvolk_files tarvolk_resources tarvolk_text
       qorwin_user qorwin_kernel)
