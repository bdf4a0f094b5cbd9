# The refrigerator door opening (~0.9 s): the soft unsticking "thup" of the seal, a breath of cold air and the
# light coming on with a gentle hum.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/seal.wav" synth 0.12 sine 140/70 fade q 0.003 0.12 0.09 vol 0.8
sox -r 44100 -c 1 -n "$work/air.wav" synth 0.7 pinknoise vol 0.5 bandpass 1800 1q fade h 0.15 0.7 0.4 pad 0.05 0
sox -r 44100 -c 1 -n "$work/hum.wav" synth 0.6 sine 120 synth 0.6 sine amod 3 30 vol 0.2 fade h 0.2 0.6 0.3 pad 0.3 0
sox -r 44100 -c 1 -n "$work/ping.wav" synth 0.3 sine 1568 fade q 0.003 0.3 0.27 vol 0.15 pad 0.22 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 0.9
sox -m "$work/bed.wav" "$work/seal.wav" -v 0.6 "$work/air.wav" "$work/hum.wav" "$work/ping.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" trim 0 0.9 fade 0 0.9 0.15
