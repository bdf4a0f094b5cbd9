# Fruit pieces tumbling into the bowl (~2 s): a string of soft, rounded plops at uneven times and pitches,
# over a little splash.
set -euo pipefail
out=$1 work=$2
plop() { # name from to start
  sox -r 44100 -c 1 -n "$work/$1.wav" synth 0.16 sine "$2/$3" fade q 0.004 0.16 0.12 pad "$4" 0
}
plop p1 220 520 0.05; plop p2 260 640 0.32; plop p3 200 480 0.52; plop p4 280 700 0.80
plop p5 240 560 1.02; plop p6 210 500 1.30; plop p7 260 620 1.55
sox -r 44100 -c 1 -n "$work/splash.wav" synth 2.0 pinknoise bandpass 2200 1q tremolo 7 60 fade h 0.1 2.0 0.9 vol 0.25
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 2.0
sox -m "$work/bed.wav" "$work/splash.wav" "$work/p1.wav" "$work/p2.wav" "$work/p3.wav" "$work/p4.wav" \
    "$work/p5.wav" "$work/p6.wav" "$work/p7.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" trim 0 2.0 fade 0 2.0 0.3
