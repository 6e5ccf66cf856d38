# cmake -DIN=<README.md> -DOUT=<README.TXT> -P readme_text.cmake
# The README of the Windows package: what the program is (the README's text
# before its first section) and its section "On Windows", up to the part on
# building; the advice for Linux shells left out. Lines end with CR LF.
file(READ ${IN} text)
string(FIND "${text}" "\n## Read this first" intro_end)
string(FIND "${text}" "\n## On Windows" windows_start)
string(FIND "${text}" "\nNone of the Linux-only rules above applies" windows_end)
if(intro_end LESS 0 OR windows_start LESS 0 OR windows_end LESS windows_start)
  message(FATAL_ERROR "${IN}: no introduction or no section \"On Windows\" to take")
endif()
string(SUBSTRING "${text}" 0 ${intro_end} intro)
math(EXPR length "${windows_end} - ${windows_start}")
string(SUBSTRING "${text}" ${windows_start} ${length} windows)
set(text "${intro}\n${windows}\nThe whole manual is DIALSIFT.TXT; the licence is LICENSE.TXT.\n")
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
