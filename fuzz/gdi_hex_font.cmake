tarvolk_add_fuzzer(gdi_hex_font SOURCE gdi_hex_font.cpp LIBS qorwin_gdi)
