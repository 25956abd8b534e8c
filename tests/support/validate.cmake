# SPDX-License-Identifier: MIT
# Runs the schema validator once over every response the tests wrote and fails
# when any of them is not an answer the ONVIF schemas accept, or when the
# validator cannot run at all.
# Usage: cmake -DVALIDATOR=validate.sh -DCACHE=DIR -DDIR=RESPONSES -P validate.cmake
if(NOT EXISTS "${VALIDATOR}")
  message(FATAL_ERROR "no schema validator at ${VALIDATOR}")
endif()
file(GLOB responses "${DIR}/*.xml")
list(LENGTH responses n)
if(n EQUAL 0)
  message(STATUS "no responses to validate in ${DIR} (no test that writes them ran)")
  return()
endif()
list(SORT responses)
execute_process(COMMAND sh "${VALIDATOR}" -v --cache "${CACHE}" ${responses}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCHALL "(^|\n)ok [^\n]*" ok "${out}")
list(LENGTH ok n_ok)
string(REGEX MATCHALL "(^|\n)invalid [^\n]*" invalid "${out}")
if(invalid)
  list(LENGTH invalid n_invalid)
  string(REPLACE ";" "" invalid "${invalid}")
  message(FATAL_ERROR "${n_invalid} of ${n} responses are not schema-valid:${invalid}\n${err}")
elseif(NOT rc EQUAL 0)
  message(FATAL_ERROR "the schema validator could not check the ${n} responses (exit ${rc}):\n${err}${out}")
elseif(NOT n_ok EQUAL n)
  message(FATAL_ERROR "only ${n_ok} of ${n} responses checked valid (the others are faults):\n${out}")
endif()
message(STATUS "${n} responses schema-valid")
