# The freezing time is over (~1.2 s): a kitchen timer's bright double "ding-ding" and a sparkle of ice.
set -euo pipefail
out=$1 work=$2
ding() { # name start
  sox -r 44100 -c 1 -n "$work/$1.wav" synth 0.7 sine 1760 fade q 0.002 0.7 0.65 vol 0.5 pad "$2" 0
  sox -r 44100 -c 1 -n "$work/$1o.wav" synth 0.4 sine 4400 fade q 0.002 0.4 0.38 vol 0.12 pad "$2" 0
}
ding d1 0.0; ding d2 0.22
sox -r 44100 -c 1 -n "$work/sparkle.wav" synth 0.5 sine 3000/5200 synth 0.5 sine amod 25 90 fade h 0.05 0.5 0.3 vol 0.12 pad 0.5 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 1.2
sox -m "$work/bed.wav" "$work/d1.wav" "$work/d1o.wav" "$work/d2.wav" "$work/d2o.wav" "$work/sparkle.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" trim 0 1.2 fade 0 1.2 0.3
