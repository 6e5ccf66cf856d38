# The POSIX install (cmake --install), its uninstall target, and the Debian
# package (cpack -G DEB). Three sets of files:
# - in both: the program, its manual page, the copyright file, the examples;
# - cmake --install alone (component "local"): the README as it is, and the
#   record of what was installed that the uninstall target reads;
# - the package alone (component "debian", left out of cmake --install): the
#   README compressed, the Debian changelog and the lintian overrides.
# Documentation is compressed as Debian has it (gzip -9n: no name, no time).
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME dialsift)
set(DIALSIFT_PACKAGE_RELEASE 1)
# The maintainer in the package and its changelog: -DDIALSIFT_MAINTAINER, or
# DEBFULLNAME and DEBEMAIL as Debian's own tools take them.
set(maintainer "DIALSIFT developers <dialsift@example.org>")
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
set(DIALSIFT_MAINTAINER "${maintainer}" CACHE STRING "The package's maintainer, as Name <address>")

# The package's time, so that two builds of one commit give the same bytes:
# SOURCE_DATE_EPOCH when it is set, else the time of the commit checked out,
# else the release's date. The build is configured again when the commit does.
set(DIALSIFT_SOURCE_DATE_EPOCH 1798156800)  # Fri, 25 Dec 2026 00:00:00 +0000
set(epoch_from "the release's date")
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  set(DIALSIFT_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
  set(epoch_from "SOURCE_DATE_EPOCH")
else()
  find_package(Git QUIET)
  if(GIT_EXECUTABLE)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_status ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} rev-parse --absolute-git-dir
                    OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(git_status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
      set(DIALSIFT_SOURCE_DATE_EPOCH ${commit_time})
      set(epoch_from "the commit")
      if(EXISTS "${git_dir}/logs/HEAD")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_dir}/logs/HEAD")
      endif()
    endif()
  endif()
endif()
set(ENV{SOURCE_DATE_EPOCH} ${DIALSIFT_SOURCE_DATE_EPOCH})  # string(TIMESTAMP) takes it
string(TIMESTAMP DIALSIFT_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
message(STATUS "The package's date, from ${epoch_from}: ${DIALSIFT_PACKAGE_DATE}")

set(doc ${CMAKE_BINARY_DIR}/doc)
configure_file(packaging/changelog.Debian.in ${doc}/changelog.Debian @ONLY)
# The manual page and the compressed documents are made with the program, so
# that a build of the program alone can be installed and packaged.
find_program(DIALSIFT_GZIP gzip)
if(DIALSIFT_GZIP)
  set(manual ${doc}/dialsift.1.gz)
  set(changelog ${doc}/changelog.Debian.gz)
  set(readme ${doc}/README.md.gz)
  add_custom_command(OUTPUT ${manual}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/doc/dialsift.1 ${doc}/dialsift.1
    COMMAND ${DIALSIFT_GZIP} -9nf ${doc}/dialsift.1
    DEPENDS ${CMAKE_SOURCE_DIR}/doc/dialsift.1 VERBATIM)
  add_custom_command(OUTPUT ${changelog}
    COMMAND ${DIALSIFT_GZIP} -9nkf ${doc}/changelog.Debian
    DEPENDS ${doc}/changelog.Debian VERBATIM)
  add_custom_command(OUTPUT ${readme}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/README.md ${doc}/README.md
    COMMAND ${DIALSIFT_GZIP} -9nf ${doc}/README.md
    DEPENDS ${CMAKE_SOURCE_DIR}/README.md VERBATIM)
  add_custom_target(dialsift_docs ALL DEPENDS ${manual} ${changelog} ${readme})
  add_dependencies(dialsift dialsift_docs)
else()
  set(manual ${CMAKE_SOURCE_DIR}/doc/dialsift.1)
  set(changelog ${doc}/changelog.Debian)
  set(readme ${CMAKE_SOURCE_DIR}/README.md)
endif()

# The record of what cmake --install creates: the directories missing before
# (taken first) and every file installed (taken last), added to what earlier
# installs from this build recorded. cpack's installs do not run it.
set(install_dirs ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR}/examples)
set(install_record ${CMAKE_BINARY_DIR}/install_record.txt)
# (DIALSIFT_INSTALL_RECORD given to cmake -P cmake_install.cmake puts the
# record elsewhere, for the test.)
install(CODE "set(dialsift_install_dirs \"${install_dirs}\")
if(NOT DEFINED DIALSIFT_INSTALL_RECORD)
  set(DIALSIFT_INSTALL_RECORD \"${install_record}\")
endif()
include(\"${CMAKE_SOURCE_DIR}/cmake/install_record.cmake\")
dialsift_record_missing_directories()" COMPONENT local)

install(TARGETS dialsift RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES examples/DENVER.LST examples/FRONTRNG.LST examples/METRO.LST examples/LOCAL.TXT
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT local)
install(FILES ${readme} ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian
        EXCLUDE_FROM_ALL)
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME dialsift COMPONENT debian EXCLUDE_FROM_ALL)

install(CODE "dialsift_record_installed_files(\"\${DIALSIFT_INSTALL_RECORD}\")" COMPONENT local)
# The uninstall target, and the same as a script to run as root without
# building anything there: cmake -P build/uninstall.cmake.
file(WRITE ${CMAKE_BINARY_DIR}/uninstall.cmake
     "set(RECORD \"${install_record}\")\ninclude(\"${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake\")\n")
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -P ${CMAKE_BINARY_DIR}/uninstall.cmake
                  COMMENT "Removing what cmake --install put there" VERBATIM)

# cpack -G DEB: dialsift_<version>-1_<arch>.deb of the files in both sets and
# the package's own.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};dialsift;dialsift;/" "${CMAKE_BINARY_DIR};dialsift;debian;/")
set(CPACK_PACKAGE_NAME dialsift)
set(CPACK_PACKAGE_VENDOR "DIALSIFT developers")
set(CPACK_PACKAGE_CONTACT "${DIALSIFT_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The lines after the summary line of the package's description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "dialsift reads BBS lists (free-text files, one dial-up bulletin board a line)
and a list of local telephone exchanges, finds every board that is a local
call, lists each number once, shows them on an 80 x 25 text screen, and can
write a Telix dialing directory. Smart mode turns each board into a
40-column name and its number.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${DIALSIFT_PACKAGE_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Read by cpack when it runs: the package's time, and the tools without which
# the package would come out wrong rather than not at all.
configure_file(packaging/cpack_options.cmake.in ${CMAKE_BINARY_DIR}/cpack_options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack_options.cmake)
include(CPack)
