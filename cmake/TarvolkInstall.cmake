# cmake --install: the three programs into bin/, their manual pages into share/man/man1/ and
# the README into share/doc/tarvolk/; the desktop's launcher for tarvolk into
# share/applications/, the same entry into etc/xdg/autostart/ (so that the icon is there at
# each login; a package for /usr sets CMAKE_INSTALL_SYSCONFDIR=/etc) and its icon into the
# hicolor icon theme. The program's resources are compiled into it and the system font is a
# system file (QORWIN_SYSTEM_FONT), so nothing else is needed at run time.
include(GNUInstallDirs)
foreach(program tarvolk qorsend qz)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
file(GLOB manual_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/man/*.1)
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(TARGET tarvolk)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/tarvolk.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/tarvolk.desktop
          DESTINATION ${CMAKE_INSTALL_SYSCONFDIR}/xdg/autostart)
endif()
if(TARGET tarvolk_icon)
  install(FILES ${PROJECT_BINARY_DIR}/shell/tarvolk.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
endif()
