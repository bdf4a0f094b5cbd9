# A piece is stamped on the lollipop (~0.12 s, heard over and over): a tiny soft "plip", a high pluck
# with a touch of pitch drop.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/plip.wav" synth 0.12 sine 1500/900 fade q 0.002 0.12 0.1 vol 0.7
sox -r 44100 -c 1 -n "$work/pluck.wav" synth 0.12 pluck E6 0 0 70 fade 0 0.12 0.08 vol 0.3
sox -m "$work/plip.wav" "$work/pluck.wav" "$out"
