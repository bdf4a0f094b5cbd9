#!/usr/bin/env bash
# Builds and starts the game: a window when a display exists, headless otherwise. Arguments go to the game
# (see --help). The first start installs what the machine lacks and builds the game, and says so as it goes; later
# starts only check that the build is current, quietly (what the check printed is shown when it fails).
set -euo pipefail
cd "$(dirname "$0")/.."
program=build/release/app/lollipop
built=build/release/run-game.built   # touched after each set-up that worked
mkdir -p build
log=build/run-game-setup.log
if [ ! -x "$program" ] || [ ! -f "$built" ]; then
  echo "run-game: first start; installing what is missing and building the game before it starts" >&2
elif [ -n "$(find CMakeLists.txt CMakePresets.json engine Classes app -newer "$built" -print -quit)" ]; then
  echo "run-game: the sources changed; building the game again" >&2
fi
if ! scripts/setup.sh release lollipop >"$log"; then
  cat "$log" >&2
  echo "run-game: the set-up failed (its output is above and in $log)" >&2
  exit 1
fi
touch "$built"
exec "$program" "$@"
