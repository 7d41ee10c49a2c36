# cmake --install: the three programs into bin/, their manual pages into share/man/man1/ and
# the README into share/doc/tarvolk/. The program's resources are compiled into it and the
# system font is a system file (QORWIN_SYSTEM_FONT), so nothing else is needed at run time.
include(GNUInstallDirs)
install(TARGETS tarvolk qorsend qz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(GLOB manual_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/man/*.1)
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
