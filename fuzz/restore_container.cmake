tarvolk_add_fuzzer(restore_container SOURCE restore_container.cpp
  LIBS tarvolk_codec tarvolk_files tarvolk_resources tarvolk_text
       qorwin_user qorwin_kernel)
