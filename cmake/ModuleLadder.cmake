# A ladder of modules: one static library per folder, each of which may include and link only the modules its
# DEPENDS reach. The build keeps the ladder through include trees:
#
#   <build>/include-trees/<ladder>-<module>/<prefix><m>/<file>
#
# holds a link to every file of the module itself and of each module it reaches, in real folders, and nothing else.
# The module's sources are compiled through those links, so the compiler sees the tree and not the source folder:
# an include that names a module out of reach does not resolve, whether written from the tree's root
# ("engine/scene/Node.h") or beside the file ("../scene/Node.h"). The tree is the module's public include path; debug
# information and __FILE__ name the source files.
#
#   ladder_module(<ladder> <name> [OBJECT] [DEPENDS <modules>...] [LIBRARIES <libraries>...] SOURCES <files>...)
#     declares <ladder>_<name> from <folder>/<name>/, files relative to it: a static library, or with OBJECT the
#     objects alone, for a library that gathers the whole ladder.
#   ladder_include_trees(<ladder> FOLDER <source folder> [PREFIX <include prefix>])
#     after the ladder's last module: makes the trees and writes the ladder to <build>/include-ladder/<ladder>.txt
#     for the include check (tools/include-check).
set(LADDER_INCLUDE_TREES ${CMAKE_BINARY_DIR}/include-trees)

function(ladder_module ladder name)
  cmake_parse_arguments(M "OBJECT" "" "DEPENDS;LIBRARIES;SOURCES" ${ARGN})
  if(M_OBJECT)
    add_library(${ladder}_${name} OBJECT)
  else()
    add_library(${ladder}_${name} STATIC)
  endif()
  list(TRANSFORM M_DEPENDS PREPEND ${ladder}_ OUTPUT_VARIABLE dep_targets)
  target_link_libraries(${ladder}_${name} PUBLIC ${dep_targets} ${M_LIBRARIES})
  set_property(GLOBAL APPEND PROPERTY LADDER_${ladder}_MODULES ${name})
  set_property(GLOBAL PROPERTY LADDER_${ladder}_DEPENDS_${name} ${M_DEPENDS})
  set_property(GLOBAL PROPERTY LADDER_${ladder}_SOURCES_${name} ${M_SOURCES})
endfunction()

# The module itself and every module that its DEPENDS reach.
function(ladder_module_reach ladder name out)
  set(reach ${name})
  set(queue ${name})
  while(queue)
    list(POP_FRONT queue current)
    get_property(deps GLOBAL PROPERTY LADDER_${ladder}_DEPENDS_${current})
    foreach(dep ${deps})
      if(NOT dep IN_LIST reach)
        list(APPEND reach ${dep})
        list(APPEND queue ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out} ${reach} PARENT_SCOPE)
endfunction()

function(ladder_include_trees ladder)
  cmake_parse_arguments(L "" "FOLDER;PREFIX" "" ${ARGN})
  get_property(modules GLOBAL PROPERTY LADDER_${ladder}_MODULES)
  set(ladder_file "# <module>: the modules it may include (itself first), read by the include check\n")
  foreach(name ${modules})
    set(tree ${LADDER_INCLUDE_TREES}/${ladder}-${name})
    file(REMOVE_RECURSE ${tree})
    ladder_module_reach(${ladder} ${name} reach)
    foreach(module ${reach})
      # A file added to a module's folder makes the next build configure again and link it.
      file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${L_FOLDER}/${module} ${L_FOLDER}/${module}/*)
      foreach(file ${files})
        get_filename_component(folder ${tree}/${L_PREFIX}${module}/${file} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        file(CREATE_LINK ${L_FOLDER}/${module}/${file} ${tree}/${L_PREFIX}${module}/${file} SYMBOLIC)
      endforeach()
    endforeach()
    get_property(sources GLOBAL PROPERTY LADDER_${ladder}_SOURCES_${name})
    list(TRANSFORM sources PREPEND ${tree}/${L_PREFIX}${name}/)
    target_sources(${ladder}_${name} PRIVATE ${sources})
    # Users of the module compile against its tree too (the union of the trees of what they link).
    target_include_directories(${ladder}_${name} PUBLIC ${tree})
    # Debug information, __FILE__ and coverage name the source files, not the links.
    target_compile_options(${ladder}_${name} PRIVATE -ffile-prefix-map=${tree}/${L_PREFIX}=${L_FOLDER}/)
    string(JOIN " " allowed ${reach})
    string(APPEND ladder_file "${name}: ${allowed}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/include-ladder/${ladder}.txt ${ladder_file})
endfunction()
