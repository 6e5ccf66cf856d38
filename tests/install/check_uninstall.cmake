# cmake -DBUILD=<build dir> -DSCRATCH=<dir> -DSOURCE=<tree> -P check_uninstall.cmake
# Installs the build into a prefix that already holds a file of someone
# else's, twice (the second install finds everything there), removes it with
# the uninstall script, and checks that the prefix is as it was: the foreign
# file and the directories that held it kept, everything installed gone.
file(REMOVE_RECURSE "${SCRATCH}")
set(prefix "${SCRATCH}/prefix")
set(record "${SCRATCH}/install_record.txt")
file(WRITE "${prefix}/share/doc/someone-else/notes.txt" "kept\n")
file(GLOB_RECURSE before LIST_DIRECTORIES true "${SCRATCH}/*")
foreach(round 1 2)
  execute_process(COMMAND ${CMAKE_COMMAND} -DCMAKE_INSTALL_PREFIX=${prefix}
                          -DDIALSIFT_INSTALL_RECORD=${record} -P ${BUILD}/cmake_install.cmake
                  RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the install failed (status ${status})")
  endif()
endforeach()
foreach(file bin/dialsift share/man/man1/dialsift.1.gz share/doc/dialsift/README.md
             share/doc/dialsift/copyright share/doc/dialsift/examples/LOCAL.TXT)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
foreach(file share/doc/dialsift/changelog.Debian.gz share/lintian)
  if(EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "installed, though only the Debian package holds it: ${file}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DRECORD=${record}
                        -P ${SOURCE}/cmake/uninstall.cmake
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the uninstall failed (status ${status})")
endif()
file(GLOB_RECURSE after LIST_DIRECTORIES true "${SCRATCH}/*")
if(NOT before STREQUAL after)
  message(FATAL_ERROR "before the install:\n${before}\nafter the uninstall:\n${after}")
endif()
if(EXISTS "${record}")
  message(FATAL_ERROR "the record is left after everything was removed")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
