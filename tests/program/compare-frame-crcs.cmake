# Plays the built-in tour twice at once, drawing only what changed and drawing every frame whole, and compares the
# CRC-32 of every frame: each of them must match. -DPROGRAM, -DOUT_DIR.
file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR}/damage ${OUT_DIR}/whole)
set(common --headless --no-video --seed 5)
# Two commands of one execute_process run at the same time (as a pipe whose data nobody reads).
execute_process(
  COMMAND ${PROGRAM} ${common} --data ${OUT_DIR}/damage/data --pictures ${OUT_DIR}/damage/pictures
          --out ${OUT_DIR}/damage/run --frame-crcs ${OUT_DIR}/damage.crcs
  COMMAND ${PROGRAM} ${common} --full-redraw --data ${OUT_DIR}/whole/data --pictures ${OUT_DIR}/whole/pictures
          --out ${OUT_DIR}/whole/run --frame-crcs ${OUT_DIR}/whole.crcs
  RESULTS_VARIABLE statuses OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT statuses STREQUAL "0;0")
  message(FATAL_ERROR "the tours ended with ${statuses}:\n${output}")
endif()
file(STRINGS ${OUT_DIR}/damage.crcs damage)
file(STRINGS ${OUT_DIR}/whole.crcs whole)
list(LENGTH damage frames)
list(LENGTH whole wholeFrames)
if(frames LESS 9000 OR NOT frames EQUAL wholeFrames)
  message(FATAL_ERROR "the tours ran ${frames} and ${wholeFrames} frames; the whole tour runs more than 9000")
endif()
math(EXPR last "${frames} - 1")
foreach(i RANGE ${last})
  list(GET damage ${i} a)
  list(GET whole ${i} b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "frame ${i} differs: ${a} drawing what changed, ${b} drawing everything")
  endif()
endforeach()
message(STATUS "all ${frames} frames match")
