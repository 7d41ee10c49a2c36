# A check that a command fails as it should: it ends with a non-zero exit status (not by a
# signal) and says what matches EXPECT on its standard output or error.
#   cmake -DCOMMAND=program|argument|... -DEXPECT=regex -P ExpectFailure.cmake
# (the arguments are separated by '|', as ctest would split a list).
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" command "${COMMAND}")
execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(result STREQUAL "0")
  message(FATAL_ERROR "succeeded, but should have failed:\n${output}")
endif()
if(NOT result MATCHES "^[0-9]+$")
  message(FATAL_ERROR "did not end with an exit status (${result}):\n${output}")
endif()
if(NOT output MATCHES "${EXPECT}")
  message(FATAL_ERROR "failed (${result}) without saying \"${EXPECT}\":\n${output}")
endif()
message(STATUS "failed as it should (${result}): ${output}")
