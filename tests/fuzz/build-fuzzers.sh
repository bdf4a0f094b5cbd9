#!/bin/sh
# Builds the libFuzzer targets (the fuzz preset: clang, address and undefined-behaviour sanitizers, float casts
# included) into build/fuzz for the fuzz.* tests. Without clang the tests replay their corpora only.
#   build-fuzzers.sh SOURCE_DIR        LOLLIPOP_FUZZ_JOBS sets the build's job count (default: every core)
set -eu
cd "$1"
if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ not found: the fuzz tests replay their corpora only"
    exit 0
fi
if [ ! -f build/fuzz/CMakeCache.txt ]; then
    cmake --preset fuzz >/dev/null
fi
cmake --build build/fuzz --target fuzz_targets -j "${LOLLIPOP_FUZZ_JOBS:-$(nproc)}"
