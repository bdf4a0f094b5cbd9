# A decoration category is chosen (~0.3 s): a bouncy rising "boing" with a light wobble, then a soft pop.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/sweep.wav" synth 0.26 sine 380/920 synth 0.26 sine amod 18 70 fade q 0.005 0.26 0.12 vol 0.7
sox -r 44100 -c 1 -n "$work/pop.wav" synth 0.06 sine 1200/700 fade q 0.002 0.06 0.05 vol 0.35 pad 0.2 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 0.3
sox -m -v 1 "$work/bed.wav" "$work/sweep.wav" "$work/pop.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" trim 0 0.3 fade 0 0.3 0.06
