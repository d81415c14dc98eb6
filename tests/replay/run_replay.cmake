# cmake -DREPLAY=... -DSCRIPT=... (-DEXPECTED=... -DACTUAL=... | -DDIGEST=... -DACTUAL=... | -DERROR=...)
#       -P run_replay.cmake
#
# With EXPECTED: replay must succeed and print exactly the golden log; on a
# difference the output is kept in ACTUAL and the difference shown.
# With DIGEST: the SHA-256 of a log too long to keep must be DIGEST; the
# output is kept in ACTUAL.
# With ERROR: replay must refuse the script with exit status 2 and a message
# containing ERROR.
if(DEFINED DIGEST)
  execute_process(COMMAND ${REPLAY} ${SCRIPT} OUTPUT_FILE ${ACTUAL} ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "replay ${SCRIPT} ended with ${status}:\n${errors}")
  endif()
  file(SHA256 ${ACTUAL} digest)
  if(NOT digest STREQUAL DIGEST)
    message(FATAL_ERROR "the log of ${SCRIPT} (kept in ${ACTUAL}) has SHA-256 ${digest}, not ${DIGEST}")
  endif()
  return()
endif()

execute_process(COMMAND ${REPLAY} ${SCRIPT}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)

if(DEFINED ERROR)
  string(FIND "${errors}" "${ERROR}" at)
  if(NOT status STREQUAL "2" OR at EQUAL -1)
    message(FATAL_ERROR "expected exit status 2 and a message with '${ERROR}'; got status ${status} and:\n${errors}")
  endif()
  return()
endif()

if(NOT status STREQUAL "0")
  message(FATAL_ERROR "replay ${SCRIPT} ended with ${status}:\n${errors}")
endif()
file(READ ${EXPECTED} expected)
if(NOT output STREQUAL expected)
  file(WRITE ${ACTUAL} "${output}")
  execute_process(COMMAND diff -u ${EXPECTED} ${ACTUAL} OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "replay output differs from ${EXPECTED} (kept in ${ACTUAL}):\n${difference}")
endif()
