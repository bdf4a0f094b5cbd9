#!/usr/bin/env bash
# Installs what the browser build needs (Debian's emscripten, and chromium for the browser tests), builds the
# libraries for WebAssembly once (tools/web/build-sysroot.sh, cached outside the clone) and builds the `web`
# preset: the site lands in build/web/app/web/site/. What takes time is announced on standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
say() { echo "setup-web: $*" >&2; }

packages=(emscripten chromium cmake make pkg-config dpkg-dev)
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
scripts/install-packages.sh setup-web "${packages[@]}"

tools/web/build-sysroot.sh
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="$(nproc)"
if [ ! -f build/web/CMakeCache.txt ]; then
  say "configuring the web build in build/web"
  cmake --preset web >/dev/null
  say "building the web version ($jobs jobs): the first build takes a while"
fi
cmake --build --preset web -j "$jobs"
