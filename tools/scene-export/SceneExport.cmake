# Scene files: JSON sources exported to .csb at build time by the scene-export tool (see docs/scene-format.md).
#
#   lollipop_export_scenes(TARGET name
#                          SOURCES a.json sub/b.json ...
#                          OUTPUT_DIR dir
#                          [SOURCE_ROOT root])
#
# Makes the target `name` (built with ALL) that exports each source to OUTPUT_DIR/<path relative to SOURCE_ROOT>
# with the extension .csb. SOURCE_ROOT defaults to the calling folder. A source is exported again when it or the
# exporter changes.
include_guard(GLOBAL)

function(lollipop_export_scenes)
  cmake_parse_arguments(ARG "" "TARGET;OUTPUT_DIR;SOURCE_ROOT" "SOURCES" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_OUTPUT_DIR)
    message(FATAL_ERROR "lollipop_export_scenes needs TARGET and OUTPUT_DIR")
  endif()
  if(NOT ARG_SOURCE_ROOT)
    set(ARG_SOURCE_ROOT ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(outputs "")
  foreach(source ${ARG_SOURCES})
    get_filename_component(source_path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH relative ${ARG_SOURCE_ROOT} ${source_path})
    string(REGEX REPLACE "\\.json$" ".csb" relative ${relative})
    set(output ${ARG_OUTPUT_DIR}/${relative})
    add_custom_command(
      OUTPUT ${output}
      COMMAND $<TARGET_FILE:scene-export> ${source_path} ${output}
      DEPENDS ${source_path} scene-export
      COMMENT "Exporting scene ${relative}"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(${ARG_TARGET} ALL DEPENDS ${outputs})
endfunction()
