#!/bin/sh
# One fuzz target's session in the test suite:
#   run-fuzz.sh CORPUS WORK REPLAY FUZZER
# Replays the committed corpus through the reader with this build (normal or sanitizer). Then, where the fuzz build
# made FUZZER, fuzzes from the corpus and from what earlier sessions found (kept in WORK/found): 8 seconds
# (LOLLIPOP_FUZZ_SECONDS), or 10^7 executions with LOLLIPOP_LONG_TESTS=1. A crash, leak, undefined behaviour, hang or
# runaway memory fails the test and leaves its input in WORK/artifacts. What was found is replayed with this build too.
set -eu
corpus=$1
work=$2
replay=$3
fuzzer=$4
mkdir -p "$work/found" "$work/artifacts"
"$replay" "$corpus"
if [ ! -x "$fuzzer" ]; then
    echo "no fuzz build: the corpus was replayed only"
    exit 0
fi
# The address sanitizer keeps every distinct allocation stack it has seen; deep readers (scene trees) make new ones
# for ever at its default depth of 30 frames, which grows a long session past its memory limit. 12 frames keep the
# session flat and still name the reader.
export ASAN_OPTIONS="malloc_context_size=12${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
if [ "${LOLLIPOP_LONG_TESTS:-0}" = 1 ]; then
    budget=-runs=10000000
else
    budget=-max_total_time=${LOLLIPOP_FUZZ_SECONDS:-8}
fi
"$fuzzer" "$budget" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/found" "$corpus"
if [ -n "$(ls -A "$work/found")" ]; then
    "$replay" "$work/found"
fi
