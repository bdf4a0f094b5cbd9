# Batter running off the spoon into a mould cup (~0.9 s): a smooth, thick flow of low noise with slow
# falling "glup" drops into the cup and a little settling plop at the end.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/flow.wav" synth 0.8 pinknoise vol 0.5 lowpass 1100 tremolo 6 40 fade h 0.1 0.8 0.3
glup() { # name from to start
  sox -r 44100 -c 1 -n "$work/$1.wav" synth 0.14 sine "$2/$3" fade q 0.005 0.14 0.1 vol 0.6 pad "$4" 0
}
glup g1 380 180 0.08; glup g2 340 160 0.3; glup g3 360 150 0.52; glup g4 260 120 0.74
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 0.9
sox -m "$work/bed.wav" -v 0.7 "$work/flow.wav" "$work/g1.wav" "$work/g2.wav" "$work/g3.wav" "$work/g4.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" trim 0 0.9 fade 0 0.9 0.12
