# A camera taking the keepsake picture (~0.35 s): the sharp click of the shutter opening, a tiny whirr
# of the mechanism and the softer clack of it closing.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/open.wav" synth 0.012 whitenoise vol 0.5 highpass 2500 fade q 0.0005 0.012 0.008
sox -r 44100 -c 1 -n "$work/body.wav" synth 0.03 sine 1800/600 fade q 0.001 0.03 0.025 vol 0.35
sox -r 44100 -c 1 -n "$work/whirr.wav" synth 0.09 square 90 vol 0.12 lowpass 1800 fade q 0.01 0.09 0.04 pad 0.02 0
sox -r 44100 -c 1 -n "$work/close.wav" synth 0.02 whitenoise bandpass 1800 1q fade q 0.001 0.02 0.015 vol 0.8 pad 0.12 0
sox -r 44100 -c 1 -n "$work/knock.wav" synth 0.04 sine 420/180 fade q 0.001 0.04 0.035 vol 0.4 pad 0.12 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 0.35
sox -m "$work/bed.wav" "$work/open.wav" "$work/body.wav" "$work/whirr.wav" "$work/close.wav" "$work/knock.wav" \
    "$work/mix.wav"
sox "$work/mix.wav" "$out" reverb 10 50 20 fade 0 0.35 0.05
