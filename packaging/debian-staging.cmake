# Run by CPack on the staged tree just before the Debian package is packed: what a Debian
# package needs beyond `cmake --install`. Manual pages and the changelog are compressed with
# gzip -9n (no name or time in the header, so that the same tree gives the same package), and
# files installed under /etc (an autostart entry, say) are listed as conffiles.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
set(prefix "${root}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${prefix}")
  message(FATAL_ERROR "the staged tree has no ${CPACK_PACKAGING_INSTALL_PREFIX}: ${root}")
endif()

function(compress file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${file}")
  endif()
endfunction()

file(GLOB_RECURSE manual_pages "${prefix}/share/man/*.[1-9]")
foreach(page IN LISTS manual_pages)
  compress("${page}")
endforeach()

compress("${prefix}/share/doc/${CPACK_PACKAGE_NAME}/changelog")

# Every file under /etc is the administrator's once installed: dpkg keeps their changes on
# upgrade when the package lists the file among its conffiles.
file(GLOB_RECURSE configuration_files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/etc/*")
if(configuration_files)
  list(SORT configuration_files)
  list(TRANSFORM configuration_files PREPEND "/")
  list(JOIN configuration_files "\n" conffiles)
  set(conffiles_file "${CPACK_TOPLEVEL_DIRECTORY}/conffiles")
  file(WRITE "${conffiles_file}" "${conffiles}\n")
  list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${conffiles_file}")
endif()
