tarvolk_add_fuzzer(channel_program SOURCE channel_program.cpp
  LIBS tarvolk_shell tarvolk_codec tarvolk_files tarvolk_controls tarvolk_dialogs
       tarvolk_resources tarvolk_text qorwin_user qorwin_kernel)
