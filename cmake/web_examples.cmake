# Writes OUT, a script that puts the FILES (the examples) on the page's drive
# at the press of a button: each file's bytes as hexadecimal text, since a
# page opened from the disk may not read other files.
#   cmake -DOUT=<examples.js> -DFILES=<file;...> -P web_examples.cmake
set(text "// The examples of DIALSIFT, made by the build.\nvar dialsiftExamples = {\n")
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  file(READ ${file} bytes HEX)
  string(APPEND text "  \"${name}\": \"${bytes}\",\n")
endforeach()
string(APPEND text "};\n")
file(WRITE ${OUT} "${text}")
