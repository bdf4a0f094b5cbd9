# Water pouring into the bowl (~2.2 s): a band of rushing noise that swells in, with quick bubbly "blup"
# sweeps on top like glugs from the jug, fading out at the end.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/rush.wav" synth 2.2 pinknoise bandpass 1400 0.8q tremolo 9 30 fade h 0.25 2.2 0.6
glug() { # name start
  sox -r 44100 -c 1 -n "$work/$1.wav" synth 0.12 sine 320/900 fade q 0.005 0.12 0.08 pad "$2" 0
}
glug g1 0.15; glug g2 0.42; glug g3 0.66; glug g4 0.95; glug g5 1.22; glug g6 1.5
sox -m -v 0.55 "$work/rush.wav" -v 0.5 "$work/g1.wav" -v 0.45 "$work/g2.wav" -v 0.5 "$work/g3.wav" \
    -v 0.4 "$work/g4.wav" -v 0.45 "$work/g5.wav" -v 0.35 "$work/g6.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" highpass 120 fade 0 2.2 0.4
