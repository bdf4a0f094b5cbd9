# Starting the decoration over (~0.5 s): a soft "rewind" swoosh, a falling sweep over a fading airy noise.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/sweep.wav" synth 0.45 sine 1400/300 synth 0.45 sine amod 12 60 fade q 0.01 0.45 0.2 vol 0.6
sox -r 44100 -c 1 -n "$work/air.wav" synth 0.45 pinknoise bandpass 2500 1.5 fade q 0.02 0.45 0.3 vol 0.25
sox -m "$work/sweep.wav" "$work/air.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" pad 0 0.05 trim 0 0.5 fade 0 0.5 0.08
