# Runs the configure step of the README's test command as a newcomer without
# GoogleTest would: cmake -DSOURCE=<tree> -DBINARY=<scratch build dir>
#   -DGENERATOR=<generator> -P check_test_command.cmake
# The command must fail there, naming GoogleTest, rather than configure a build
# whose ctest finds no tests.
file(STRINGS "${SOURCE}/README.md" lines REGEX "^cmake -S \\. -B build .*ctest ")
list(LENGTH lines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "README.md holds ${count} test commands (cmake ... && ctest ...), not one")
endif()
string(REGEX REPLACE " *&&.*" "" configure "${lines}")
if(NOT configure MATCHES "-DDIALSIFT_TESTS=ON")
  message(FATAL_ERROR "the README's test command does not require the tests: ${configure}")
endif()
separate_arguments(words UNIX_COMMAND "${configure}")
list(POP_FRONT words)  # cmake
list(TRANSFORM words REPLACE "^build$" "${BINARY}")
list(TRANSFORM words REPLACE "^Ninja$" "${GENERATOR}")
file(REMOVE_RECURSE "${BINARY}")
execute_process(COMMAND "${CMAKE_COMMAND}" ${words} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
                WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
file(REMOVE_RECURSE "${BINARY}")
if(status EQUAL 0)
  message(FATAL_ERROR "the README's test command configured without GoogleTest:\n${out}")
endif()
if(NOT err MATCHES "GoogleTest was not found")
  message(FATAL_ERROR "the README's test command failed without naming GoogleTest:\n${err}")
endif()
