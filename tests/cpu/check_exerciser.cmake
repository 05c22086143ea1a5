# Runs a CP/M exerciser through cpm-run and checks its whole transcript: every line of the expected
# text in order (each test named and reporting OK), then the closing figures line, and nothing else.
# Usage: cmake -DCPM_RUN=... -DPROGRAM=... -DEXPECTED=... -P check_exerciser.cmake
foreach(var CPM_RUN PROGRAM EXPECTED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "exerciser not found: ${PROGRAM}")
endif()

execute_process(COMMAND "${CPM_RUN}" "${PROGRAM}"
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
message("${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpm-run ended with status ${status}: ${errors}")
endif()

string(REGEX REPLACE "\n$" "" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
file(STRINGS "${EXPECTED}" expected)

list(LENGTH expected expectedCount)
list(LENGTH lines lineCount)
math(EXPR wantCount "${expectedCount} + 1")
if(NOT lineCount EQUAL wantCount)
  message(FATAL_ERROR "expected ${wantCount} lines, got ${lineCount}")
endif()

set(failures 0)
math(EXPR last "${expectedCount} - 1")
foreach(i RANGE ${last})
  list(GET expected ${i} want)
  list(GET lines ${i} got)
  if(NOT got STREQUAL want)
    message(SEND_ERROR "line ${i}: expected '${want}', got '${got}'")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

list(GET lines ${expectedCount} figures)
if(NOT figures MATCHES "^cycles=[0-9]+ seconds=[0-9]+\\.[0-9]+ mhz=[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "last line is not the figures line: '${figures}'")
endif()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} lines differ")
endif()
