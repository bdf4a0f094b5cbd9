# The keepsake popup springing open (~0.55 s), just after the camera's click: a bubbly "bloop" that rises,
# a quick pop on top, and a light airy swish as the card grows.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/bloop.wav" synth 0.2 sine 380/1150 synth 0.2 sine amod 16 60 fade q 0.004 0.2 0.14 \
    pad 0.12 0
sox -r 44100 -c 1 -n "$work/pop.wav" synth 0.05 sine 1400/700 fade q 0.001 0.05 0.04 vol 0.5 pad 0.3 0
sox -r 44100 -c 1 -n "$work/swish.wav" synth 0.32 pinknoise bandpass 2200 1.5q fade h 0.12 0.32 0.16 vol 0.25 pad 0.14 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 0.55
sox -m -v 1 "$work/bed.wav" -v 0.8 "$work/bloop.wav" -v 0.8 "$work/pop.wav" -v 1 "$work/swish.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" gain -4 reverb 20 60 30 fade 0 0.55 0.1
