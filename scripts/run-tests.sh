#!/usr/bin/env bash
# Builds and runs the whole test suite.
#   --sanitize   also build and run everything under the address and undefined-behaviour sanitizers
#   --long       also run the long soak and fuzz sessions (each fuzz target for 10^7 executions) and build and
#                check the Debian package
#   --no-web     leave out the browser build and its tests in chromium (tests/web)
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=0
web=1
export LOLLIPOP_LONG_TESTS=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    --long) export LOLLIPOP_LONG_TESTS=1 ;;
    --no-web) web=0 ;;
    *) echo "unknown option: $arg" >&2; exit 2 ;;
  esac
done

jobs="$(nproc)"
scripts/setup.sh debug
long_tests=OFF
[ "$LOLLIPOP_LONG_TESTS" = 1 ] && long_tests=ON
cmake -S . -B build/debug -DLOLLIPOP_LONG_TESTS="$long_tests" >/dev/null
ctest --preset debug -j "$jobs" --timeout 600
if ((web)); then
  tests/web/run.sh build/debug/app/lollipop
fi
if ((sanitize)); then
  scripts/setup.sh sanitize
  cmake -S . -B build/sanitize -DLOLLIPOP_LONG_TESTS="$long_tests" >/dev/null
  ctest --preset sanitize -j "$jobs" --timeout 900
fi
