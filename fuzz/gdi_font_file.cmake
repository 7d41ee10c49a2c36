tarvolk_add_fuzzer(gdi_font_file SOURCE gdi_font_file.cpp LIBS qorwin_gdi)
