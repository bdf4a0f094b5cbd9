# A soft round "pop" for every button press (~0.15 s): a sine that drops quickly in pitch,
# with a tiny filtered click on top for the touch.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/tone.wav" synth 0.15 sine 760/330 fade q 0.002 0.15 0.13 vol 0.8
sox -r 44100 -c 1 -n "$work/tick.wav" synth 0.012 pinknoise highpass 1800 fade q 0.001 0.012 0.01 vol 0.25
sox -m "$work/tone.wav" "$work/tick.wav" "$out"
