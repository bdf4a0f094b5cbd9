# engine_module(<name> [DEPENDS <modules below>...] [LIBRARIES <external libraries>...] SOURCES <files>...)
# declares engine_<name> from engine/<name>/ on the engine's ladder (cmake/ModuleLadder.cmake).
# engine_module_include_trees() then gives every module its include tree,
# <build>/include-trees/engine-<name>/engine/, holding the files of the module itself and of every module it reaches
# through DEPENDS. Nothing else of the source tree is on the module's include path, nor on its users'.
include(${CMAKE_SOURCE_DIR}/cmake/ModuleLadder.cmake)

function(engine_module name)
  ladder_module(engine ${name} ${ARGN})
endfunction()

function(engine_module_include_trees)
  ladder_include_trees(engine FOLDER ${CMAKE_CURRENT_SOURCE_DIR} PREFIX engine/)
endfunction()
