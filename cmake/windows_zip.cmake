# The Windows release: cpack makes dialsift-<version>-win64.zip holding
# DIALSIFT.EXE (with its version resource), README.TXT (the README's part for
# Windows), LICENSE.TXT, the Windows manual as text (DIALSIFT.TXT) and the
# examples; the texts with CR LF.

# The version resource, from the project's one VERSION: "1.04" is 1,4,0,0.
enable_language(RC)
math(EXPR rc_minor "${PROJECT_VERSION_MINOR} + 0")  # no leading zero, which reads as octal
set(DIALSIFT_RC_VERSION "${PROJECT_VERSION_MAJOR},${rc_minor},0,0")
set(CPACK_PACKAGE_VENDOR_TEXT "DIALSIFT developers")
configure_file(${CMAKE_SOURCE_DIR}/cmake/dialsift.rc.in ${CMAKE_BINARY_DIR}/dialsift.rc @ONLY)
target_sources(dialsift PRIVATE ${CMAKE_BINARY_DIR}/dialsift.rc)

# The README's Windows part and the licence as Windows text files.
foreach(text README.md:README.TXT:readme_text LICENSE:LICENSE.TXT:crlf_text)
  string(REPLACE ":" ";" text "${text}")
  list(GET text 0 source)
  list(GET text 1 target)
  list(GET text 2 script)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/${target}
    COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/${source}
            -DOUT=${CMAKE_BINARY_DIR}/package/${target} -P ${CMAKE_SOURCE_DIR}/cmake/${script}.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/${source} ${CMAKE_SOURCE_DIR}/cmake/${script}.cmake VERBATIM)
  list(APPEND package_texts ${CMAKE_BINARY_DIR}/package/${target})
endforeach()
add_custom_target(dialsift_package_texts ALL DEPENDS ${package_texts})
install(FILES ${package_texts} DESTINATION .)
# The program stripped of its debugging information, under the PC's name (in
# a folder of its own: beside dialsift.exe it would be the same file on a
# file system that folds case).
set(package_program ${CMAKE_BINARY_DIR}/package/DIALSIFT.EXE)
if(CMAKE_STRIP)
  add_custom_command(TARGET dialsift POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
    COMMAND ${CMAKE_STRIP} -o ${package_program} $<TARGET_FILE:dialsift> VERBATIM)
else()
  add_custom_command(TARGET dialsift POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:dialsift> ${package_program} VERBATIM)
endif()
install(PROGRAMS ${package_program} DESTINATION .)
install(FILES examples/DENVER.LST examples/FRONTRNG.LST examples/METRO.LST examples/LOCAL.TXT
        DESTINATION EXAMPLES)

# The Windows manual set as plain text by the build machine's groff.
find_program(DIALSIFT_GROFF_TEXT groff)
if(DIALSIFT_GROFF_TEXT)
  set(manual_text ${CMAKE_BINARY_DIR}/doc/DIALSIFT.TXT)
  add_custom_command(OUTPUT ${manual_text}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${DIALSIFT_GROFF_TEXT}
            -DPAGE=${CMAKE_SOURCE_DIR}/doc/dialsift-windows.1 -DOUT=${manual_text}
            -P ${CMAKE_SOURCE_DIR}/cmake/manual_text.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/doc/dialsift-windows.1 ${CMAKE_SOURCE_DIR}/cmake/manual_text.cmake
    VERBATIM)
  add_custom_target(dialsift_manual_text ALL DEPENDS ${manual_text})
  install(FILES ${manual_text} DESTINATION .)
else()
  message(WARNING "groff not found: the Windows package holds no manual")
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME dialsift)
set(CPACK_PACKAGE_VENDOR "DIALSIFT developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_SYSTEM_NAME win64)
include(CPack)
