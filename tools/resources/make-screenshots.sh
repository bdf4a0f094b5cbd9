#!/usr/bin/env bash
# Refresh the software-centre screenshots (app/desktop/packaging/screenshots/, named in the metainfo) from the
# headless tour: its home screen and the decorated lollipop. Needs the built program; the tour takes a few minutes.
# usage: tools/resources/make-screenshots.sh [PROGRAM]   (default: build/release/app/lollipop)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
program=${1:-$root/build/release/app/lollipop}
[ -x "$program" ] || { echo "make-screenshots: no program at $program; build it first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
LOLLIPOP_HEADLESS=1 SDL_AUDIODRIVER=dummy HOME="$work/home" "$program" --headless --no-video --seed 3 --out "$work/tour"
out=$root/app/desktop/packaging/screenshots
mkdir -p "$out"
cp "$work/tour/05-home.png" "$out/home.png"
cp "$work/tour/28-decorated.png" "$out/decorate.png"
echo "screenshots: home.png, decorate.png in ${out#"$root"/}"
