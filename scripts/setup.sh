#!/usr/bin/env bash
# Installs the Debian packages this project needs (only those missing) and builds one CMake preset, or one target
# of it. What takes time (installing, configuring, a first build) is announced on standard error; tool output goes
# to standard output.
# Usage: scripts/setup.sh [debug|release|sanitize] [TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
target="${2:-}"
say() { echo "setup: $*" >&2; }

packages=(
  cmake make g++ pkg-config clang libclang-rt-dev
  libsdl2-dev libsdl2-mixer-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libx11-dev
  libpng-dev libjpeg-dev libfreetype-dev libpugixml-dev nlohmann-json3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool openjdk-17-jdk-headless ffmpeg
  desktop-file-utils appstream dpkg-dev file
)

scripts/install-packages.sh setup "${packages[@]}"

jobs="$(nproc)"
fresh=0
if [ ! -f "build/$preset/CMakeCache.txt" ]; then
  say "configuring the $preset build in build/$preset"
  cmake --preset "$preset" >/dev/null
  fresh=1
fi
target_args=()
[ -z "$target" ] || target_args=(--target "$target")
if ((fresh)); then
  say "building ${target:-everything} ($preset, $jobs jobs): the first build takes a while"
fi
cmake --build --preset "$preset" -j "$jobs" "${target_args[@]}"
if ((fresh)); then
  say "built"
fi
