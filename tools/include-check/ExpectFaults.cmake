# cmake -DCHECK=<include-check> -DROOT=<tree> -DEXPECTED=<file> -P ExpectFaults.cmake
# The check over a tree of known faults: it must fail and name each one, in order, as file:line.
execute_process(COMMAND ${CHECK} --root ${ROOT} --ladders ${ROOT}/ladders RESULT_VARIABLE result OUTPUT_VARIABLE output)
file(READ ${EXPECTED} expected)
if(NOT result EQUAL 1)
  message(FATAL_ERROR "include-check ended with ${result}, not 1, over ${ROOT}:\n${output}")
endif()
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "include-check named other faults than ${EXPECTED}:\n${output}")
endif()
