tarvolk_add_fuzzer(command_tokens SOURCE command_tokens.cpp
  LIBS tarvolk_shell tarvolk_codec tarvolk_files tarvolk_resources tarvolk_text
       qorwin_user qorwin_kernel)
