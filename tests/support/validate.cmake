# Runs the schema validator once over every response the tests wrote and fails
# when any of them is invalid.  Usage: cmake -DVALIDATOR=... -DDIR=... -P validate.cmake
file(GLOB responses "${DIR}/*.xml")
list(LENGTH responses n)
if(n EQUAL 0)
  message(STATUS "no responses to validate in ${DIR}")
  return()
endif()
list(SORT responses)
execute_process(COMMAND "${VALIDATOR}" -v ${responses}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCHALL "(^|\n)invalid [^\n]*" invalid "${out}")
if(NOT rc EQUAL 0 OR invalid)
  message(FATAL_ERROR "schema validation failed (exit ${rc}):\n${invalid}\n${err}")
endif()
message(STATUS "${n} responses schema-valid")
