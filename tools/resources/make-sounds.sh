#!/usr/bin/env bash
# Render every sound listed in assets/sound/sounds.txt into Resources/studio/ as MP3.
# usage: make-sounds.sh [PATTERN ...]   (only outputs matching a shell pattern, e.g. 'sound/general/*')
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
recipes=$root/assets/sound
studio=$root/Resources/studio
export SOX_OPTS="-R --no-show-progress"   # repeatable noise and dither: same input, same output

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

wanted() {
  [ $# -eq 1 ] && return 0
  local out=$1 pattern; shift
  for pattern in "$@"; do
    # shellcheck disable=SC2053  # the pattern is meant to match
    [[ $out == $pattern ]] && return 0
  done
  return 1
}

count=0
while IFS= read -r line || [ -n "$line" ]; do
  [[ -z ${line//[[:space:]]/} || $line =~ ^[[:space:]]*# ]] && continue
  # RECIPE PEAK OUTPUT: the output is the rest of the line, inner spaces kept
  if [[ ! $line =~ ^[[:space:]]*([^[:space:]]+)[[:space:]]+(-[0-9.]+)[[:space:]]+(.*[^[:space:]])[[:space:]]*$ ]]; then
    echo "make-sounds: cannot read line (expected RECIPE PEAK OUTPUT): $line" >&2
    exit 1
  fi
  recipe=${BASH_REMATCH[1]} peak=${BASH_REMATCH[2]} out=${BASH_REMATCH[3]}
  wanted "$out" "$@" || continue
  [ -f "$recipes/$recipe" ] || { echo "make-sounds: no recipe $recipe for '$out'" >&2; exit 1; }

  work=$scratch/$count
  mkdir -p "$work"
  wav=$work/out.wav
  case $recipe in
    *.score)
      python3 "$root/tools/resources/compose-music.py" "$recipes/$recipe" "$wav" "$work"
      encode=(-b 128 -m j) ;;
    *.sh)
      bash "$recipes/$recipe" "$wav" "$work"
      encode=(-b 96 -m m) ;;
    *)
      echo "make-sounds: unknown recipe kind: $recipe" >&2
      exit 1 ;;
  esac

  # each sound peaks at its own level (dBFS, at most -1.5, so the decoded MP3 never clips)
  sox "$wav" "$work/level.wav" gain -n "$peak"
  target=$studio/$out
  mkdir -p "$(dirname "$target")"
  lame --quiet --noreplaygain -q 2 "${encode[@]}" "$work/level.wav" "$target.partial"
  mv -f "$target.partial" "$target"
  echo "  sound $out"
  count=$((count + 1))
done < "$recipes/sounds.txt"
