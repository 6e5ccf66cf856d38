# cmake -DIN=<file> -DOUT=<file> -P crlf_text.cmake
# The text file with its lines ended by CR LF, as Windows text files are;
# the bytes otherwise unchanged.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
