# A friendly whoosh for things flying in (~0.5 s): soft noise through a band-pass whose pitch is
# bent up and back down, swelling and fading like something passing by.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/air.wav" synth 0.5 pinknoise bandpass 900 1.2q \
    bend 0.02,700,0.22 0.02,-900,0.22 fade h 0.22 0.5 0.26
sox -r 44100 -c 1 -n "$work/swish.wav" synth 0.5 sine 300/900 synth 0.5 sine amod 6 60 \
    fade h 0.22 0.5 0.26 vol 0.12
sox -m "$work/air.wav" "$work/swish.wav" "$out" highpass 150
