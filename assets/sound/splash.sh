# The mixture splashing onto the screen (~0.6 s): a wet "splat" of low noise with a quick fall, a round
# "blop" under it and a few flying droplets.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/splat.wav" synth 0.45 brownnoise vol 0.5 lowpass 1600 fade q 0.005 0.45 0.4
sox -r 44100 -c 1 -n "$work/hiss.wav" synth 0.3 pinknoise bandpass 2600 1q fade q 0.003 0.3 0.27 vol 0.35
sox -r 44100 -c 1 -n "$work/blop.wav" synth 0.2 sine 300/90 fade q 0.003 0.2 0.16 vol 0.7
drip() { # name from to start
  sox -r 44100 -c 1 -n "$work/$1.wav" synth 0.07 sine "$2/$3" fade q 0.003 0.07 0.05 vol 0.3 pad "$4" 0
}
drip d1 900 1500 0.18; drip d2 1100 1800 0.3; drip d3 800 1400 0.42
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 0.6
sox -m "$work/bed.wav" "$work/splat.wav" "$work/hiss.wav" "$work/blop.wav" "$work/d1.wav" "$work/d2.wav" \
    "$work/d3.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" trim 0 0.6 fade 0 0.6 0.1
