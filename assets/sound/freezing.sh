# The mixture freezing, looping while the timer runs (1.0 s): a timer's soft tick-tock and a faint icy
# shimmer; both fit whole in the length, so it loops.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/tick.wav" synth 0.03 sine 2000 fade q 0.001 0.03 0.025 vol 0.6
sox -r 44100 -c 1 -n "$work/tock.wav" synth 0.03 sine 1500 fade q 0.001 0.03 0.025 vol 0.5 pad 0.5 0
sox -r 44100 -c 1 -n "$work/ice.wav" synth 1.0 sine 3200 synth 1.0 sine amod 4 100 vol 0.06
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 1.0
sox -m "$work/bed.wav" "$work/tick.wav" "$work/tock.wav" "$work/ice.wav" "$out" trim 0 1.0
