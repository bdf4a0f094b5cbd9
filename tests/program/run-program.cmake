# Runs the game program once and checks how it ended (cmake -P). Lists are separated by "|".
#   PROGRAM        the program
#   ARGS           its arguments
#   EXPECT_STATUS  the exit status it must end with
#   EXPECT_OUTPUT  texts that must appear in what it printed (standard output and error together)
#   OUT_DIR        its output folder, emptied first
#   EXPECT_FILES   files that must be in OUT_DIR afterwards
#   EXPECT_MATCHING patterns (relative to OUT_DIR) each of which some file must match afterwards, for files named
#                  at run time
#   EXPECT_SUMMARY texts that must appear in OUT_DIR/summary.json
foreach(list ARGS EXPECT_OUTPUT EXPECT_FILES EXPECT_MATCHING EXPECT_SUMMARY)
  string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()

if(OUT_DIR)
  file(REMOVE_RECURSE "${OUT_DIR}")
endif()
# Only this folder, which holds no programs: a tap on the privacy button opens no browser on the machine running
# the tests.
set(ENV{PATH} "${CMAKE_CURRENT_LIST_DIR}")
set(ENV{SDL_AUDIODRIVER} "dummy")
set(ENV{LOLLIPOP_HEADLESS} "1")
execute_process(COMMAND "${PROGRAM}" ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(printed "${out}${err}")
message("${printed}")

set(problems "")
if(NOT status STREQUAL "${EXPECT_STATUS}")
  string(APPEND problems "exit status ${status}, expected ${EXPECT_STATUS}\n")
endif()
foreach(text IN LISTS EXPECT_OUTPUT)
  string(FIND "${printed}" "${text}" at)
  if(at EQUAL -1)
    string(APPEND problems "the output lacks \"${text}\"\n")
  endif()
endforeach()
foreach(name IN LISTS EXPECT_FILES)
  if(NOT EXISTS "${OUT_DIR}/${name}")
    string(APPEND problems "${OUT_DIR}/${name} was not written\n")
  endif()
endforeach()
foreach(pattern IN LISTS EXPECT_MATCHING)
  file(GLOB matched "${OUT_DIR}/${pattern}")
  if(NOT matched)
    string(APPEND problems "no file in ${OUT_DIR} matches ${pattern}\n")
  endif()
endforeach()
if(EXPECT_SUMMARY)
  if(EXISTS "${OUT_DIR}/summary.json")
    file(READ "${OUT_DIR}/summary.json" summary)
  else()
    set(summary "")
  endif()
  foreach(text IN LISTS EXPECT_SUMMARY)
    string(FIND "${summary}" "${text}" at)
    if(at EQUAL -1)
      string(APPEND problems "summary.json lacks \"${text}\"\n")
    endif()
  endforeach()
endif()
if(problems)
  list(JOIN ARGS " " shown)
  message(FATAL_ERROR "${PROGRAM} ${shown}:\n${problems}")
endif()
