#!/bin/sh
# The scene-reader fuzz session of the test suite.
#   run-fuzz.sh SOURCE_DIR WORK_DIR REPLAY_BINARY
# Writes the seed corpus, then, where clang is installed, builds the libFuzzer target with address sanitizing and
# runs it for a bounded time (20 s; 300 s with LOLLIPOP_LONG_TESTS=1). Finally replays seeds and findings through
# the full reader with the normal build, so the test checks something even without clang.
set -eu
src=$1
work=$2
replay=$3
mkdir -p "$work/corpus" "$work/seeds" "$work/artifacts"
"$replay" --write-seeds "$work/seeds"

seconds=20
if [ "${LOLLIPOP_LONG_TESTS:-0}" = 1 ]; then seconds=300; fi

if [ -x /usr/bin/clang++ ]; then
    fuzzer="$work/scene_reader_fuzz"
    sources="$src/tests/fuzz/SceneReaderFuzz.cpp $src/engine/studio/SceneBinary.cpp $src/engine/studio/SceneDocumentParser.cpp"
    stale=0
    [ -x "$fuzzer" ] || stale=1
    for f in $sources "$src/engine/studio/SceneBinary.h" "$src/engine/studio/SceneDocumentParser.h" \
             "$src/engine/studio/SceneDocument.h"; do
        [ "$f" -nt "$fuzzer" ] && stale=1
    done
    if [ "$stale" = 1 ]; then
        echo "building the fuzz target with clang"
        /usr/bin/clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address -I"$src" $sources -o "$fuzzer.new"
        mv "$fuzzer.new" "$fuzzer"
    fi
    "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" "$work/seeds"
else
    echo "clang++ not found: replaying the seed corpus only"
fi
"$replay" "$work/seeds" "$work/corpus"
