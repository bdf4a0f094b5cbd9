# A softer bite for the candy heaped at the back of the box (~0.4 s): a round "nom" as the mouth closes,
# with a short dry munch of filtered noise and two small crackles.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/nom.wav" synth 0.16 sine 260/150 synth 0.16 sine amod 22 70 fade q 0.004 0.16 0.1 vol 0.7
sox -r 44100 -c 1 -n "$work/munch.wav" synth 0.22 pinknoise bandpass 1400 1.2q tremolo 28 90 \
    fade q 0.005 0.22 0.15 vol 0.55 pad 0.04 0
sox -r 44100 -c 1 -n "$work/c1.wav" synth 0.025 whitenoise bandpass 3400 1q fade q 0.001 0.025 0.02 vol 0.6 pad 0.06 0
sox -r 44100 -c 1 -n "$work/c2.wav" synth 0.02 whitenoise bandpass 4400 1q fade q 0.001 0.02 0.016 vol 0.4 pad 0.15 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 0.4
sox -m "$work/bed.wav" "$work/nom.wav" "$work/munch.wav" "$work/c1.wav" "$work/c2.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" highpass 60 trim 0 0.4 fade 0 0.4 0.08
