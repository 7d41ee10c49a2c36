tarvolk_add_fuzzer(user_uri_list SOURCE user_uri_list.cpp LIBS qorwin_user)
