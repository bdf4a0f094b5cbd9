# The refrigerator door closing (~0.6 s): a short swish and a soft, padded "thunk" with a click of the latch.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/swish.wav" synth 0.25 pinknoise vol 0.5 bandpass 1200 1.2q fade h 0.15 0.25 0.08
sox -r 44100 -c 1 -n "$work/thunk.wav" synth 0.25 sine 110/55 fade q 0.003 0.25 0.2 pad 0.22 0
sox -r 44100 -c 1 -n "$work/body.wav" synth 0.2 brownnoise vol 0.5 lowpass 500 fade q 0.003 0.2 0.17 vol 0.6 pad 0.22 0
sox -r 44100 -c 1 -n "$work/click.wav" synth 0.02 pinknoise highpass 2500 fade q 0.001 0.02 0.015 vol 0.3 pad 0.3 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 0.6
sox -m "$work/bed.wav" -v 0.4 "$work/swish.wav" -v 0.6 "$work/thunk.wav" -v 0.6 "$work/body.wav" "$work/click.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" trim 0 0.6 fade 0 0.6 0.1
