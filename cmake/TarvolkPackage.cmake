# The Debian package, made by `cpack -G DEB` in a release build configured with the install
# prefix /usr (scripts/package does both). It holds whatever `cmake --install` installs, so that
# every file given an install rule anywhere joins it. What only a Debian package needs is done
# to the staged tree just before it is packed (packaging/debian-staging.cmake): the manual pages
# and the changelog compressed as Debian wants them.
set(TARVOLK_PACKAGE_MAINTAINER "Tarvolk for Linux developers <tarvolk@tarvolk.invalid>"
    CACHE STRING "The package's Maintainer field")

# The changelog names the version being packaged; a version raised without an entry is caught
# here rather than by a package that contradicts itself.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^tarvolk \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog has no entry for version ${PROJECT_VERSION} at its top")
endif()

set(CPACK_PACKAGE_NAME tarvolk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TARVOLK_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "iconic file compressor of the Qor suite, with qz and qorsend")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/debian-staging.cmake)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the binaries (dpkg-shlibdeps); the system font is a file of Unifont's
# package `unifont` (/usr/share/unifont/unifont_jp.hex), which brings fonts-unifont with it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "unifont")
# The extended description; CPack puts the summary above it and indents it as the control file
# wants (an empty line becomes " .").
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Tarvolk lives as an icon and, on command from the other programs of the Qor
suite, compresses one file into a QZ container (LZSS over a zero-filled
4096-byte ring, pieces of 65520 bytes) or restores one. It speaks Japanese in
message boxes.

qorsend sends the suite's commands to the running program from a shell; qz
packs, unpacks, tests and lists QZ files from a terminal the way gzip and zstd
are used. A user socket unit starts the program on demand.")

include(CPack)
