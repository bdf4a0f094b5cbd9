# CMake toolchain for the web build: Debian's Emscripten toolchain, plus the web sysroot that
# tools/web/build-sysroot.sh fills with SDL2, SDL2_mixer, libpng, zlib, libjpeg-turbo, FreeType, pugixml and
# nlohmann-json. Use it as -DCMAKE_TOOLCHAIN_FILE=<repo>/tools/web/toolchain.cmake; the sysroot is
# $LOLLIPOP_WEB_SYSROOT, or ~/.cache/lollipop/web-sysroot, or -DLOLLIPOP_WEB_SYSROOT=<dir>.

if(NOT LOLLIPOP_WEB_SYSROOT)
  if(DEFINED ENV{LOLLIPOP_WEB_SYSROOT} AND NOT "$ENV{LOLLIPOP_WEB_SYSROOT}" STREQUAL "")
    set(LOLLIPOP_WEB_SYSROOT "$ENV{LOLLIPOP_WEB_SYSROOT}")
  else()
    set(LOLLIPOP_WEB_SYSROOT "$ENV{HOME}/.cache/lollipop/web-sysroot")
  endif()
endif()
# try_compile projects read this file again without the cache: hand the sysroot on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LOLLIPOP_WEB_SYSROOT)

# Programs built for the web run under node in try_run and ctest. Node 20's own fetch() makes Emscripten 3.1.6's
# loader fail to read the .wasm file beside the .js, hence --no-experimental-fetch. (Set before Emscripten's file,
# which would otherwise pick plain node.)
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR "/usr/bin/node;--no-experimental-fetch" CACHE STRING
      "Runs a program built for the web")
endif()

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Emscripten's own sysroot holds a stand-in SDL2 config that asks for -sUSE_SDL=2 (a download): ours is searched
# first, so find_package(SDL2) and every other look-up land in the web sysroot.
list(PREPEND CMAKE_FIND_ROOT_PATH "${LOLLIPOP_WEB_SYSROOT}")
list(PREPEND CMAKE_PREFIX_PATH "${LOLLIPOP_WEB_SYSROOT}")

# pkg-config sees only the web sysroot and Emscripten's (for its egl.pc and glesv2.pc), never the machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${LOLLIPOP_WEB_SYSROOT}/lib/pkgconfig:${EMSCRIPTEN_SYSROOT}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# emcc's link step runs node scripts that need Debian's node modules (acorn among them): configure-time checks get
# NODE_PATH here, the links of the build through a launcher, so nobody has to export it.
set(_lollipop_node_path "$ENV{NODE_PATH}")
if(_lollipop_node_path STREQUAL "")
  set(_lollipop_node_path "/usr/share/nodejs")
  set(ENV{NODE_PATH} "${_lollipop_node_path}")
endif()
# emcc is started as "python3" from PATH: Debian's own is quicker than a version manager's shim in front of it,
# which counts in the configure checks.
if("$ENV{EMSDK_PYTHON}" STREQUAL "" AND EXISTS /usr/bin/python3)
  set(ENV{EMSDK_PYTHON} /usr/bin/python3)
endif()
foreach(_lang C CXX)
  if(NOT DEFINED CMAKE_${_lang}_LINKER_LAUNCHER)
    set(CMAKE_${_lang}_LINKER_LAUNCHER env "NODE_PATH=${_lollipop_node_path}")
  endif()
endforeach()
