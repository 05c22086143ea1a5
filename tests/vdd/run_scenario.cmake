# Runs tollan-sim on one scenario (-DSIM=program -DSCRIPT=NAME.tsim) and compares what it prints
# with NAME.expected. A scenario with NAME.error must fail with exit status 1 and that message
# (the script's path written as SCRIPT); every other one must end with status 0 and print no
# error. To rebuild a transcript on purpose: tollan-sim NAME.tsim > NAME.expected, then read it.
execute_process(COMMAND ${SIM} ${SCRIPT} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
get_filename_component(folder ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)

file(READ ${folder}/${name}.expected expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "The transcript differs.\n--- expected\n${expected}--- printed\n${output}--- error\n${error}")
endif()

if(EXISTS ${folder}/${name}.error)
  file(READ ${folder}/${name}.error expected_error)
  string(REPLACE "${SCRIPT}" "SCRIPT" error "${error}")
  if(NOT status EQUAL 1 OR NOT error STREQUAL expected_error)
    message(FATAL_ERROR "Expected status 1 and\n${expected_error}got status ${status} and\n${error}")
  endif()
elseif(NOT status EQUAL 0 OR NOT error STREQUAL "")
  message(FATAL_ERROR "Expected status 0 and no error, got status ${status} and\n${error}")
endif()
