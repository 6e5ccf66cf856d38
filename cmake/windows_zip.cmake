# The Windows release: cpack makes dialsift-<version>-win64.zip holding
# DIALSIFT.EXE, the README, the manual as text (DIALSIFT.TXT, CR LF) and the
# examples.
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
install(FILES README.md DESTINATION .)
install(FILES examples/DENVER.LST examples/FRONTRNG.LST examples/METRO.LST examples/LOCAL.TXT
        DESTINATION EXAMPLES)

# The manual page set as plain text by the build machine's groff.
find_program(DIALSIFT_GROFF_TEXT groff)
if(DIALSIFT_GROFF_TEXT)
  set(manual_text ${CMAKE_BINARY_DIR}/doc/DIALSIFT.TXT)
  add_custom_command(OUTPUT ${manual_text}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${DIALSIFT_GROFF_TEXT} -DPAGE=${CMAKE_SOURCE_DIR}/doc/dialsift.1
            -DOUT=${manual_text} -P ${CMAKE_SOURCE_DIR}/cmake/manual_text.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/doc/dialsift.1 ${CMAKE_SOURCE_DIR}/cmake/manual_text.cmake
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
