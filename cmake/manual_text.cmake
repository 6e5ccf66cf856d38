# cmake -DGROFF=<groff> -DPAGE=<page.1> -DOUT=<file> -P manual_text.cmake
# The manual page as plain UTF-8 text without overstrikes or escapes, its
# lines ended with CR LF as Windows text files are. The sharp s of the
# version is kept; groff's typographic dashes and quotes become the ASCII
# ones that a command line takes.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${GROFF} -man -Tutf8 -P-c -P-b -P-u ${PAGE}
                OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff failed on ${PAGE}")
endif()
foreach(pair "‐:-" "−:-" "‘:'" "’:'" "“:\"" "”:\"" "´:'" "–:-" "—:--")
  string(REGEX MATCH "^(.*):(.*)$" _ "${pair}")
  string(REPLACE "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" text "${text}")
endforeach()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
