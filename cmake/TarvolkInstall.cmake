# cmake --install: the three programs into bin/, their manual pages into share/man/man1/, the
# shell completions of qz and qorsend into share/bash-completion/completions/, the README with
# its pictures and documents, the licence and the changelog into share/doc/tarvolk/, the QZ
# file type, the launcher and its icon into share/, the same launcher into the system's
# xdg/autostart/ (so that the icon is there at each login), the user units into
# lib/systemd/user/. The program's resources are compiled into it and the system font is a
# system file (QORWIN_SYSTEM_FONT), so nothing else is needed at run time.
include(GNUInstallDirs)
install(TARGETS tarvolk qorsend qz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The manual pages carry the project's version (@PROJECT_VERSION@ in their title lines).
file(GLOB manual_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/man/*.1)
foreach(page IN LISTS manual_pages)
  get_filename_component(page_name ${page} NAME)
  configure_file(${page} ${PROJECT_BINARY_DIR}/man/${page_name} @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/${page_name} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# Where bash-completion looks for a command's completion when it is first completed.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/completions/qz
              ${PROJECT_SOURCE_DIR}/packaging/completions/qorsend
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The pictures the README shows and the documents it links, where its links look for them.
file(GLOB readme_pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${readme_pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
file(GLOB documents CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/*.md)
install(FILES ${documents} DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc)

# The licence, as the machine-readable copyright file Debian reads (made from LICENSE, so that
# the two never differ).
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
set(licence_holders "")
set(licence_text "")
foreach(line IN LISTS licence_lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(licence_holders "${CMAKE_MATCH_1}")
  elseif(licence_holders AND line STREQUAL "" AND licence_text STREQUAL "")
    set(licence_text " ")  # the blank line after the holders starts the text
  elseif(licence_holders AND NOT licence_text STREQUAL "")
    if(line STREQUAL "")
      string(APPEND licence_text "\n .")
    else()
      string(APPEND licence_text "\n ${line}")
    endif()
  endif()
endforeach()
string(REGEX REPLACE "^ \n" "" licence_text "${licence_text}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: tarvolk

Files: *
Copyright: ${licence_holders}
License: Expat
${licence_text}
")
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_SOURCE_DIR}/packaging/changelog
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The desktop's knowledge of QZ files and the launcher that names them.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tarvolk-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tarvolk.xml)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tarvolk.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The same entry starts the icon at each login: etc/ under the prefix, /etc for the package
# (scripts/package sets CMAKE_INSTALL_SYSCONFDIR=/etc).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tarvolk.desktop
        DESTINATION ${CMAKE_INSTALL_SYSCONFDIR}/xdg/autostart)
install(FILES ${PROJECT_BINARY_DIR}/shell/tarvolk.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)

# The user units that start tarvolk on demand (systemctl --user enable --now tarvolk.socket).
# systemd reads user units from lib/systemd/user under /usr and /usr/local alike. The service
# names the program by the prefix configured, as the programs' own font path does.
set(TARVOLK_INSTALLED_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}/tarvolk)
foreach(unit tarvolk.socket tarvolk.service)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${unit}.in ${PROJECT_BINARY_DIR}/packaging/${unit}
                 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/${unit}
          DESTINATION lib/systemd/user)
endforeach()
