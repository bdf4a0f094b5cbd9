#!/usr/bin/env bash
# The headless tour's figures at a phone's frame (640x1136) and a tablet's (1536x2048), from the release build's
# summary.json: per screen the process CPU per frame (every thread's, the software rasteriser's included; median and
# most), the main thread's median and worst frame with what the worst went to, and for the run the peak resident
# memory, our heap's peak, the resident memory by whose it is and the time to the first drawn frame. The machine's
# load is printed first: the figures depend on it.
# Usage: tests/bench/run-tour-figures.sh [--runs N] [--frames "640x1136 1536x2048"] [--seed N]
set -euo pipefail
cd "$(dirname "$0")/../.."

runs=1
frames="640x1136 1536x2048"
seed=1
while (($#)); do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--frames \"640x1136 1536x2048\"] [--seed N]" >&2; exit 2 ;;
  esac
done

program=build/release/app/lollipop
if [ ! -x "$program" ]; then
  echo "no $program: build the release first (cmake --preset release && cmake --build build/release -j8)" >&2
  exit 1
fi
work=$(mktemp -d)
failed=0
trap 'rm -rf "$work"' EXIT

echo "load: $(uptime)"
for frame in $frames; do
  for ((run = 1; run <= runs; run++)); do
    out="$work/$frame-$run"
    mkdir -p "$out/data" "$out/pictures"
    "$program" --headless --no-video --seed "$seed" --frame "$frame" --data "$out/data" --pictures "$out/pictures" \
      --out "$out" >"$out.log" 2>&1 || { failed=1; echo "the tour at $frame failed (figures up to there):"; tail -n 2 "$out.log"; }
    [ -f "$out/summary.json" ] || exit 1
    python3 - "$out/summary.json" "$frame" "$run" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
print(f"tour {sys.argv[2]} run {sys.argv[3]}: peak resident {s['peakResidentKiB'] / 1024:.1f} MiB, "
      f"our heap peak {s['heap']['peakBytes'] / 1048576:.1f} MiB, first frame {s['firstFrameMs']} ms")
print("  resident at the end (KiB):", json.dumps(s.get("residentKiB", {}), sort_keys=True))
print(f"  {'screen':20} {'process ms/frame':>17} {'most':>7} {'main median':>12} {'main worst':>11}  worst went to")
for f in s["screenFigures"]:
    p = f.get("processCpuMs", {})
    print(f"  {f['screen']:20} {p.get('median', 0):17.2f} {p.get('most', 0):7.1f} "
          f"{f['cpuMs']['median']['total']:12.3f} {f['cpuMs']['worst']['total']:11.2f}  {f.get('worstCause', '?')}")
PY
  done
done
exit "$failed"
