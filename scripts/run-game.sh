#!/usr/bin/env bash
# Builds and starts the game: a window when a display exists, headless otherwise. Arguments go to the game
# (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh release >/dev/null
exec build/release/app/lollipop "$@"
