# A coating or a stick lands on the lollipop (~0.45 s): a short airy whoosh that ends in a round soft "plop".
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/whoosh.wav" synth 0.3 pinknoise bandpass 1800 1.2 fade q 0.15 0.3 0.12 vol 0.35
sox -r 44100 -c 1 -n "$work/plop.wav" synth 0.18 sine 520/190 fade q 0.003 0.18 0.14 vol 0.8 pad 0.24 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 0.45
sox -m -v 1 "$work/bed.wav" "$work/whoosh.wav" "$work/plop.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" trim 0 0.45 fade 0 0.45 0.08
