#!/usr/bin/env bash
# Builds the C and C++ libraries the game links, for the web (WebAssembly through Debian's Emscripten), from
# Debian 12's own source packages, into a sysroot outside the clone:
#   ${LOLLIPOP_WEB_SYSROOT:-~/.cache/lollipop/web-sysroot}   include/, lib/ (static .a), lib/pkgconfig/, share/
#   ${LOLLIPOP_WEB_BUILD:-<beside it>/web-build}             sources, build trees, build.log
# It builds once: when the sysroot's stamp matches this script, the Debian versions and Emscripten, it exits at
# once. Otherwise it says on standard error what it is doing; the tools' output goes to the log, whose last lines
# it shows when a step fails. LOLLIPOP_WEB_JOBS sets the job count (default: nproc).
# Usage: tools/web/build-sysroot.sh [--force]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
sysroot="${LOLLIPOP_WEB_SYSROOT:-$HOME/.cache/lollipop/web-sysroot}"
sysroot="$(realpath -m "$sysroot")"
work="$(realpath -m "${LOLLIPOP_WEB_BUILD:-$(dirname "$sysroot")/web-build}")"
jobs="${LOLLIPOP_WEB_JOBS:-$(nproc)}"
force=0
[ "${1:-}" != "--force" ] || force=1
log=""
say() {
  echo "web-sysroot: $*" >&2
  [ -z "$log" ] || echo "=== web-sysroot: $* ($(date +%T))" >>"$log"
}

# The source packages, with the upstream version each must have (Debian 12's); the Debian revision, security
# updates included, is whatever bookworm serves now, and goes into the stamp.
packages=(zlib libpng1.6 libjpeg-turbo freetype pugixml libsdl2 libsdl2-mixer)
declare -A upstream=(
  [zlib]=1.2.13 [libpng1.6]=1.6.39 [libjpeg-turbo]=2.1.5 [freetype]=2.12.1
  [pugixml]=1.13 [libsdl2]=2.26.5 [libsdl2-mixer]=2.6.2
)
# The machine's own Debian sources, "URI SUITE COMPONENTS..." a line, read from its apt configuration (deb822
# .sources files and one-line .list files alike): the private list asks the same mirrors for deb-src.
machine_debian_sources() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # One stanza a paragraph: Types, URIs, Suites, Components; only "deb" stanzas are taken.
    awk 'function flush() { if (types ~ /(^| )deb( |$)/) { n = split(uris, u, " "); m = split(suites, s, " ");
                             for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) print u[i], s[j], comps }
                           types = uris = suites = comps = "" }
         /^[ \t]*$/ { flush(); next }
         /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
         /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
         /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
         /^Components:/ { sub(/^Components:[ \t]*/, ""); comps = $0 }
         END { flush() }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    # "deb [options] URI SUITE COMPONENTS..."
    sed -n -E 's/^[[:space:]]*deb[[:space:]]+(\[[^]]*\][[:space:]]+)?//p' "$f"
  done
}
# What every result must contain for the sysroot to count as complete.
results=(
  lib/libz.a lib/libpng16.a lib/libjpeg.a lib/libfreetype.a lib/libpugixml.a lib/libSDL2.a lib/libSDL2_mixer.a
  lib/pkgconfig/zlib.pc lib/pkgconfig/libpng.pc lib/pkgconfig/libjpeg.pc lib/pkgconfig/freetype2.pc
  lib/pkgconfig/pugixml.pc lib/pkgconfig/sdl2.pc lib/pkgconfig/SDL2_mixer.pc lib/pkgconfig/nlohmann_json.pc
  lib/cmake/SDL2/SDL2Config.cmake lib/cmake/pugixml/pugixml-config.cmake
  share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake include/nlohmann/json.hpp
)
stamp="$sysroot/lollipop-web-sysroot.stamp"

# --- the cache -----------------------------------------------------------------------------------------------------

# The stamp's first lines: what the sysroot was built with. The package versions follow them once it is built.
stamp_head() {
  echo "script $(cat "$here/build-sysroot.sh" "$here/toolchain.cmake" "$here/sysroot-check.c" \
    "$here/check/CMakeLists.txt" "$here/check/check.cpp" "$here/sdl2-js-functions.txt" | sha256sum | cut -d' ' -f1)"
  echo "emscripten $(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || echo none)"
}

sysroot_is_current() {
  [ -f "$stamp" ] || return 1
  [ "$(head -n 2 "$stamp")" = "$(stamp_head)" ] || return 1
  grep -q '^complete$' "$stamp" || return 1
  local f
  for f in "${results[@]}"; do [ -e "$sysroot/$f" ] || return 1; done
}

if ((!force)) && sysroot_is_current; then
  exit 0
fi

# --- the tools -----------------------------------------------------------------------------------------------------

install_tools() {
  # emscripten brings clang, lld, binaryen and node; dpkg-dev brings dpkg-source for apt-get source.
  local needed=(emscripten dpkg-dev cmake make pkg-config xz-utils nlohmann-json3-dev debian-archive-keyring)
  local missing=() p
  for p in "${needed[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  say "installing the Debian packages this machine lacks (${#missing[@]}): ${missing[*]}"
  local sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >>"$log" 2>&1
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" \
    >>"$log" 2>&1
}

# Runs a tool with its output in the log.
run() { "$@" >>"$log" 2>&1; }

on_exit() {
  local status=$?
  if ((status != 0)); then
    echo "web-sysroot: failed (exit $status); the last 40 lines of $log:" >&2
    tail -n 40 "$log" >&2 || true
  fi
}

# --- the sources ---------------------------------------------------------------------------------------------------

# apt-get with a private source list, package lists and cache: the machine's own apt setup is never touched.
apt_dir="$work/apt"
apt_private() {
  apt-get -q -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null \
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" \
    -o APT::Sandbox::User="$(id -un)" "$@"
}

fetch_sources() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$work/src"
  local line
  machine_debian_sources | sort -u | while read -r line; do
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $line"
  done >"$apt_dir/sources.list"
  if [ ! -s "$apt_dir/sources.list" ]; then
    say "the machine's apt configuration names no Debian source to fetch from"
    exit 1
  fi
  say "reading Debian's source package lists"
  run apt_private update
  local p dir version
  for p in "${packages[@]}"; do
    say "fetching the source of $p"
    rm -rf "${work:?}/src/$p" && mkdir -p "$work/src/$p"
    # apt-get source checks the files against the signed lists and unpacks them with dpkg-source, which applies
    # Debian's patches (debian/patches).
    (cd "$work/src/$p" && run apt_private source --only-source "$p")
    dir="$(find "$work/src/$p" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
    version="$(dpkg-parsechangelog -l "$dir/debian/changelog" -S Version)"
    # Upstream part: no epoch, and the same release as Debian 12's.
    case "${version#*:}" in
      "${upstream[$p]}"[.+~-]*) ;;
      *) say "$p is $version in Debian now, not ${upstream[$p]}: check the build flags before raising it"; exit 1 ;;
    esac
    srcdir["$p"]="$dir"
    versions["$p"]="$version"
  done
}

# --- the builds ----------------------------------------------------------------------------------------------------

# One CMake build of a library: static, -O2, installed into the sysroot, with tools/web/toolchain.cmake (Debian's
# Emscripten toolchain plus the sysroot, so that each library finds those built before it and nothing else). The
# install folders are left to each project (lib/ and include/ under a prefix of one's own): a relative
# -DCMAKE_INSTALL_LIBDIR=lib is made absolute against the current folder by libjpeg-turbo's CMake.
cmake_build() {
  local name="$1" src="$2"
  shift 2
  local build="$work/build/$name"
  run cmake -S "$src" -B "$build" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$here/toolchain.cmake" -DLOLLIPOP_WEB_SYSROOT="$sysroot" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$sysroot" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@"
  run cmake --build "$build" -j "$jobs"
  run cmake --install "$build"
}

build_zlib() {
  say "building zlib"
  # Debian's source drops a file zlib's CMake wants: zlib's own configure script builds it instead.
  local src="${srcdir[zlib]}"
  (cd "$src" && CFLAGS="-O2" run emconfigure ./configure --static --prefix="$sysroot" --libdir="$sysroot/lib" \
    --includedir="$sysroot/include")
  (cd "$src" && run emmake make -j "$jobs" libz.a && run emmake make install)
}

build_libpng() {
  say "building libpng"
  # No shared library, tools nor tests; no SIMD code (WebAssembly has none of libpng's kinds).
  cmake_build libpng "${srcdir[libpng1.6]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF \
    -DPNG_TESTS=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF
}

build_libjpeg_turbo() {
  say "building libjpeg-turbo"
  # No SIMD (x86/ARM assembly only), no TurboJPEG API, no shared library. Its type size checks run small programs
  # under the toolchain's emulator (node, with fetch off): one that fails has its exit status taken for a size.
  cmake_build libjpeg-turbo "${srcdir[libjpeg-turbo]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DWITH_FUZZ=OFF
  # Its command line tools (cjpeg, djpeg, …) are installed with it; the game has no use for them.
  rm -f "$sysroot"/bin/{cjpeg,djpeg,jpegtran,rdjpgcom,wrjpgcom}{,.js,.wasm}
}

build_freetype() {
  say "building freetype"
  # zlib (for compressed fonts) from the sysroot; no PNG (colour bitmap glyphs: the game's two TrueType fonts have
  # none), no HarfBuzz, Brotli nor bzip2.
  cmake_build freetype "${srcdir[freetype]}" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON
}

build_pugixml() {
  say "building pugixml"
  cmake_build pugixml "${srcdir[pugixml]}" -DPUGIXML_BUILD_TESTS=OFF
}

build_sdl2() {
  say "building libsdl2"
  # Emscripten's video (WebGL through EGL/GLES2), audio, joystick and timer backends come on by themselves. No
  # threads: pthreads in the browser would need SharedArrayBuffer and cross-origin isolation headers.
  cmake_build sdl2 "${srcdir[libsdl2]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
    -DSDL_CCACHE=OFF
}

build_sdl2_mixer() {
  say "building libsdl2-mixer"
  # Only the decoders the game's sounds need and the source carries: MP3 through the bundled dr_mp3, and WAV
  # (built in). Not OGG (the game ships none; -DSDL2MIXER_VORBIS=STB turns on the bundled stb_vorbis), FLAC, MOD,
  # MIDI, Opus nor an external player.
  local src="${srcdir[libsdl2-mixer]}"
  cmake_build sdl2-mixer "$src" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_CMD=OFF
  # Its CMake writes SDL2_mixer.pc only for a shared library: the same file from its template, for the static one.
  local sdl_required
  sdl_required="$(sed -n 's/^set(SDL_REQUIRED_VERSION \(.*\))$/\1/p' "$src/CMakeLists.txt")"
  # shellcheck disable=SC2016 # ${prefix} and ${exec_prefix} are pkg-config's variables, written as they are
  sed -e "s|@prefix@|$sysroot|" -e 's|@exec_prefix@|${prefix}|' -e 's|@libdir@|${exec_prefix}/lib|' \
    -e 's|@includedir@|${prefix}/include|' -e "s|@VERSION@|${upstream[libsdl2-mixer]}|" \
    -e "s|@SDL_VERSION@|$sdl_required|" -e 's|@PC_REQUIRES@||' -e 's|@PC_LIBS@||' \
    -e 's|^Libs: .*|# The library by its path: emcc takes -lSDL2_mixer for a request to download its own copy.\
Libs: ${libdir}/libSDL2_mixer.a|' \
    "$src/SDL2_mixer.pc.in" >"$sysroot/lib/pkgconfig/SDL2_mixer.pc"
}

install_nlohmann_json() {
  say "copying nlohmann-json's headers"
  # Header only: Debian's nlohmann-json3-dev as the machine has it, with its CMake config (which finds the headers
  # relative to itself) and a pkg-config file pointing into the sysroot.
  cp -r /usr/include/nlohmann "$sysroot/include/"
  mkdir -p "$sysroot/share/cmake"
  cp -r /usr/share/cmake/nlohmann_json "$sysroot/share/cmake/"
  sed "s|-I/usr/include|-I$sysroot/include|" /usr/share/pkgconfig/nlohmann_json.pc \
    >"$sysroot/lib/pkgconfig/nlohmann_json.pc"
  versions[nlohmann-json3]="$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)"
}

# --- the checks ----------------------------------------------------------------------------------------------------

# Node 20's fetch() breaks Emscripten 3.1.6's loader of the .wasm file: programs run with it turned off.
node_run() { node --no-experimental-fetch "$@"; }

check_sysroot() {
  local out="$work/check"
  rm -rf "$out" && mkdir -p "$out"
  say "checking: a C program linked through the sysroot's pkg-config files, run under node"
  local flags
  flags="$(PKG_CONFIG_LIBDIR="$sysroot/lib/pkgconfig" PKG_CONFIG_PATH='' pkg-config --static --cflags --libs \
    SDL2_mixer sdl2 freetype2 libpng libjpeg zlib 2>>"$log")"
  # shellcheck disable=SC2086 # pkg-config's output is a list of flags
  run emcc -O2 "$here/sysroot-check.c" $flags \
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@$here/sdl2-js-functions.txt" -o "$out/check.js"
  node_run "$out/check.js" >"$out/check.txt" 2>>"$log" || { cat "$out/check.txt" >>"$log"; return 1; }
  say "  $(cat "$out/check.txt")"

  say "checking: a C++ program whose CMake finds everything as the game's does, run under node"
  run cmake -S "$here/check" -B "$out/cmake" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$here/toolchain.cmake" \
    -DLOLLIPOP_WEB_SYSROOT="$sysroot" -DCMAKE_BUILD_TYPE=Release
  run cmake --build "$out/cmake" -j "$jobs"
  node_run "$out/cmake/check.js" >"$out/check-cmake.txt" 2>>"$log" || { cat "$out/check-cmake.txt" >>"$log"; return 1; }
  say "  $(cat "$out/check-cmake.txt")"
  rm -rf "$out"
}

# --- the whole build -----------------------------------------------------------------------------------------------

# A sysroot is only ever wiped when this script made it (its stamp is there) or when it is empty.
if [ -d "$sysroot" ] && [ ! -f "$stamp" ] && [ -n "$(ls -A "$sysroot")" ]; then
  say "$sysroot exists and was not made by this script: not touching it"
  exit 1
fi
mkdir -p "$work"
cd "$work" # whatever a build writes beside itself lands here, never in the clone
log="$work/build.log"
: >"$log"
trap on_exit EXIT
install_tools
rm -rf "$sysroot" "${work:?}/build" "$work/src"
mkdir -p "$sysroot"/{include,lib/pkgconfig,share}
stamp_head >"$stamp" # incomplete: no 'complete' line yet

# emcc's link step runs node scripts that need Debian's node modules (acorn among them).
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# emcc is a Python program started as "python3" from PATH: Debian's own, not a version manager's shim in front of
# it, which costs a tenth of a second on each of the thousands of runs of the configure checks.
[ ! -x /usr/bin/python3 ] || export EMSDK_PYTHON="${EMSDK_PYTHON:-/usr/bin/python3}"
# Debian's Emscripten cache (/usr/share/emscripten/cache) comes with every system library prebuilt and is frozen
# (FROZEN_CACHE in /usr/share/emscripten/.emscripten): emcc only reads it, and all of this links with what it
# holds, so EM_CACHE is left alone (see README.md for when a writable copy is needed).

start=$SECONDS
say "building into $sysroot with $jobs jobs (log: $log)"
declare -A srcdir=() versions=()
fetch_sources
build_zlib
build_libpng
build_libjpeg_turbo
build_freetype
build_pugixml
build_sdl2
build_sdl2_mixer
install_nlohmann_json
check_sysroot

{
  stamp_head
  for p in "${packages[@]}" nlohmann-json3; do echo "$p ${versions[$p]}"; done
  echo complete
} >"$stamp"
say "done in $((SECONDS - start)) s: $(du -sh "$sysroot" | cut -f1) in $sysroot"
