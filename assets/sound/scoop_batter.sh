# The spoon scooping thick batter out of the bowl (~0.5 s): a sticky, rising "shlup" of filtered noise over a
# round bubble sweep, ending in a soft pop.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/suck.wav" synth 0.4 brownnoise vol 0.5 lowpass 900 fade h 0.12 0.4 0.2
sox -r 44100 -c 1 -n "$work/sweep.wav" synth 0.32 sine 160/460 fade q 0.01 0.32 0.12 vol 0.7
sox -r 44100 -c 1 -n "$work/pop.wav" synth 0.08 sine 700/1100 fade q 0.003 0.08 0.06 vol 0.4 pad 0.34 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 0.5
sox -m "$work/bed.wav" "$work/suck.wav" "$work/sweep.wav" "$work/pop.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" trim 0 0.5 fade 0 0.5 0.08
