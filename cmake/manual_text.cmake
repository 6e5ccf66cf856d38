# cmake -DGROFF=<groff> -DPAGE=<page.1> -DOUT=<file> -P manual_text.cmake
# The manual page as plain text without overstrikes or escapes, its lines
# ended with CR LF as Windows text files are.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${GROFF} -man -Tascii -P-c -P-b -P-u ${PAGE}
                OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff failed on ${PAGE}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
