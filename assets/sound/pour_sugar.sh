# Sugar trickling into the bowl (~2 s): a fine, bright hiss like sand, with a light shimmer of tiny
# ticks, swelling in and thinning out.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/hiss.wav" synth 2.0 whitenoise vol 0.5 highpass 3500 lowpass 9000 tremolo 23 40 fade h 0.2 2.0 0.7
sox -r 44100 -c 1 -n "$work/ticks.wav" synth 2.0 pinknoise bandpass 5000 2q tremolo 37 90 fade h 0.3 2.0 0.8 vol 0.6
sox -m "$work/hiss.wav" "$work/ticks.wav" "$out"
