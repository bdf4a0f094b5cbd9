#!/usr/bin/env bash
# The peer benchmark: the same bunnymark (N sprites of one 32x32 RGBA picture moving every frame, alpha blending,
# vsync off, one pixel read back per frame) through this engine (headless and in the SDL window), SDL_Renderer
# (opengles2 and software), SFML (sf::Sprite, sf::VertexArray) and a bare GLES2 program drawing from one static
# buffer (the floor). Builds the programs (Release, build/peers), starts one Xvfb, runs them interleaved
# (A B C ... A B C ...) and prints medians in ms per frame, and every peer's time over ours.
# Every program samples the picture nearest (the peers' default); --smooth makes them all filter bilinearly, as the
# game's pictures are.
# Usage: tests/bench/peers/run-peers.sh [--rounds N] [--counts "1000 10000 50000"] [--jobs N] [--smooth]
set -euo pipefail
cd "$(dirname "$0")/../../.."

rounds=3
counts="1000 10000 50000"
jobs=4
while (($#)); do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --counts) counts="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --smooth) export BUNNYMARK_SMOOTH=1; shift ;;
    *) echo "usage: $0 [--rounds N] [--counts \"1000 10000 50000\"] [--jobs N] [--smooth]" >&2; exit 2 ;;
  esac
done

# SFML is only needed here; the project's own build does without it.
if ! dpkg-query -W -f='${Status}' libsfml-dev 2>/dev/null | grep -q "install ok installed"; then
  echo "Installing libsfml-dev" >&2
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends libsfml-dev >&2 ||
    echo "libsfml-dev could not be installed; the SFML columns stay empty" >&2
fi

build=build/peers
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target peer_benchmarks -j "$jobs" >/dev/null
bin="$build/tests/bench/peers"

# One X server for every run, on the first free display number.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1280x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy GALLIUM_DRIVER=llvmpipe

# name | command (the sprite count is appended)
programs=(
  "ours-headless|$bin/peer_ours headless"
  "ours-window|$bin/peer_ours window"
  "floor-headless|$bin/peer_gles2_floor headless"
  "floor-window|$bin/peer_gles2_floor window"
  "sdl-gles2|$bin/peer_sdl_renderer opengles2"
  "sdl-software|$bin/peer_sdl_renderer software"
)
if [ -x "$bin/peer_sfml" ]; then
  programs+=("sfml-sprite|$bin/peer_sfml sprite" "sfml-vertexarray|$bin/peer_sfml vertexarray")
fi

results=$(mktemp)
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$results"' EXIT
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores; $rounds rounds, interleaved" >&2
for count in $counts; do
  for round in $(seq "$rounds"); do
    for entry in "${programs[@]}"; do
      name="${entry%%|*}"
      # shellcheck disable=SC2086 # the command is words
      # A program prints "<name> <count> <wall ms> <cpu ms>"; kept as "<name> <count> <wall ms> <cpu ms>".
      if line=$(${entry#*|} "$count" 2>/dev/null | tail -n 1) && [ "$(wc -w <<<"$line")" -eq 4 ]; then
        echo "$name $count $(cut -d' ' -f3-4 <<<"$line")" >>"$results"
      else
        echo "$name $count failed" >&2
      fi
    done
    echo "  $count sprites, round $round done" >&2
  done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

names=$(for entry in "${programs[@]}"; do printf '%s ' "${entry%%|*}"; done)
awk -v names="$names" -v counts="$counts" -v load="$load_after" -v cores="$(nproc)" '
  { key = $1 " " $2; n[key]++; wall[key, n[key]] = $3; cpu[key, n[key]] = $4 }
  function median(key, column,   m, i, j, t, a) {
    m = n[key]; if (!m) return ""
    for (i = 1; i <= m; i++) a[i] = column == "cpu" ? cpu[key, i] : wall[key, i]
    for (i = 2; i <= m; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
  }
  function header(title) {
    printf "\n%s\n%-18s", title, "sprites"; for (c = 1; c <= nc; c++) printf "%12s", count[c]; printf "\n"
  }
  function times(column) {
    for (p = 1; p <= nn; p++) {
      printf "%-18s", name[p]
      for (c = 1; c <= nc; c++) { m = median(name[p] " " count[c], column); printf "%12s", m == "" ? "-" : sprintf("%.2f", m) }
      printf "\n"
    }
  }
  END {
    nn = split(names, name, " "); nc = split(counts, count, " ")
    printf "640x1136, Mesa llvmpipe, %s sampling, medians of interleaved runs; load %s at the end, %d cores\n",
           ENVIRON["BUNNYMARK_SMOOTH"] == "1" ? "bilinear" : "nearest", load, cores
    header("Wall ms per frame"); times("wall")
    header("Peer time over ours (wall; headless peers over ours-headless, window peers over ours-window)")
    for (p = 1; p <= nn; p++) {
      if (name[p] ~ /^ours-/) continue
      ours = name[p] ~ /headless$/ ? "ours-headless" : "ours-window"
      printf "%-18s", name[p]
      for (c = 1; c <= nc; c++) {
        a = median(name[p] " " count[c], "wall"); b = median(ours " " count[c], "wall")
        printf "%12s", (a == "" || b == "" || b == 0) ? "-" : sprintf("%.2fx", a / b)
      }
      printf "\n"
    }
    header("CPU ms per frame (all threads of the program, the rasteriser included; not the X server)"); times("cpu")
  }' "$results"
