# The page (emcmake cmake ... && cmake --build): page/ holds index.html, its
# script and style, the program as one script (dialsift.js, the WebAssembly
# inside) and xterm.js from the npm registry, pinned by web/package-lock.json
# and copied beside the page, so that the page works opened from the disk
# and needs nothing from the network. cpack makes dialsift-<version>-web.zip
# of that folder, the README and the examples.
set(page ${CMAKE_BINARY_DIR}/page)
set(web ${CMAKE_SOURCE_DIR}/web)
set(bridge ${CMAKE_SOURCE_DIR}/src/platform/web/web_page.js)

# The program: run once per command on the page's own thread, a key wait
# suspending it (Asyncify) so that the page goes on meanwhile.
target_link_options(dialsift PRIVATE
  --js-library=${bridge}
  -sASYNCIFY -sASYNCIFY_IMPORTS=[dialsift_web_read_key] -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE -sEXPORT_NAME=createDialsift -sSINGLE_FILE -sEXIT_RUNTIME
  -sFORCE_FILESYSTEM -sEXPORTED_RUNTIME_METHODS=[FS] -sALLOW_MEMORY_GROWTH
  -sENVIRONMENT=web,node)
set_property(TARGET dialsift APPEND PROPERTY LINK_DEPENDS ${bridge})
# Emscripten's JavaScript optimiser needs Debian's acorn.
if(EXISTS /usr/share/nodejs/acorn)
  set_property(TARGET dialsift PROPERTY CXX_LINKER_LAUNCHER
               ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()

find_program(DIALSIFT_NPM npm REQUIRED)
set(npm ${CMAKE_BINARY_DIR}/npm)
set(xterm ${npm}/node_modules/@xterm/xterm)
add_custom_command(OUTPUT ${xterm}/lib/xterm.js ${xterm}/css/xterm.css
  COMMAND ${CMAKE_COMMAND} -E make_directory ${npm}
  COMMAND ${CMAKE_COMMAND} -E copy ${web}/package.json ${web}/package-lock.json ${npm}
  COMMAND ${DIALSIFT_NPM} ci --prefix ${npm} --no-audit --no-fund
  COMMAND ${CMAKE_COMMAND} -E touch ${xterm}/lib/xterm.js ${xterm}/css/xterm.css
  DEPENDS ${web}/package.json ${web}/package-lock.json VERBATIM)

set(page_sources ${web}/index.html ${web}/dialsift-page.js ${web}/dialsift-page.css)
set(page_files ${page}/index.html ${page}/dialsift-page.js ${page}/dialsift-page.css
               ${page}/xterm.js ${page}/xterm.css ${page}/examples.js ${page}/dialsift.js)
set(examples ${CMAKE_SOURCE_DIR}/examples/DENVER.LST ${CMAKE_SOURCE_DIR}/examples/FRONTRNG.LST
             ${CMAKE_SOURCE_DIR}/examples/METRO.LST ${CMAKE_SOURCE_DIR}/examples/LOCAL.TXT)
add_custom_command(OUTPUT ${page_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${page}
  COMMAND ${CMAKE_COMMAND} -E copy ${page_sources} ${page}
  COMMAND ${CMAKE_COMMAND} -E copy ${xterm}/lib/xterm.js ${xterm}/css/xterm.css ${page}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:dialsift> ${page}/dialsift.js
  COMMAND ${CMAKE_COMMAND} -DOUT=${page}/examples.js "-DFILES=${examples}"
          -P ${CMAKE_SOURCE_DIR}/cmake/web_examples.cmake
  DEPENDS ${page_sources} ${xterm}/lib/xterm.js ${xterm}/css/xterm.css dialsift ${examples}
          ${CMAKE_SOURCE_DIR}/cmake/web_examples.cmake
  VERBATIM)
add_custom_target(dialsift_page ALL DEPENDS ${page_files})

install(FILES ${page_files} DESTINATION .)
install(FILES README.md LICENSE DESTINATION .)
install(FILES ${xterm}/LICENSE DESTINATION . RENAME XTERM-LICENSE)
install(FILES ${examples} DESTINATION EXAMPLES)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME dialsift)
set(CPACK_PACKAGE_VENDOR "DIALSIFT developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_SYSTEM_NAME web)
include(CPack)
