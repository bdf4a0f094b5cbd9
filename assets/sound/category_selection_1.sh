# An item of a decoration strip is tapped (~0.2 s): a soft bright "blip" of two quick rising notes.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/a.wav" synth 0.09 sine 1318.5 fade q 0.003 0.09 0.06 vol 0.6
sox -r 44100 -c 1 -n "$work/b.wav" synth 0.14 sine 1760 fade q 0.003 0.14 0.11 vol 0.6 pad 0.06 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 0.2
sox -m -v 1 "$work/bed.wav" "$work/a.wav" "$work/b.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" trim 0 0.2 fade 0 0.2 0.05
