# The bowl, happy after each ingredient (~1.0 s): a round "plop", a bright two-note ding, and the bowl
# saying "Yum!" in a cheerful child's voice.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/plop.wav" synth 0.18 sine 180/520 fade q 0.004 0.18 0.12
sox -r 44100 -c 1 -n "$work/d1.wav" synth 0.5 pluck E6 0 0 60 fade 0 0.5 0.3 pad 0.08 0
sox -r 44100 -c 1 -n "$work/d2.wav" synth 0.6 pluck A6 0 0 60 fade 0 0.6 0.4 pad 0.18 0
espeak-ng -v en-us+f3 -p 75 -s 150 -w "$work/voice22k.wav" "Yum!"
sox "$work/voice22k.wav" -r 44100 "$work/voice.wav" \
    silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse highpass 120 pad 0.3 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 1.0
sox -m -v 1 "$work/bed.wav" -v 0.6 "$work/plop.wav" -v 0.3 "$work/d1.wav" -v 0.3 "$work/d2.wav" \
    -v 0.8 "$work/voice.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" trim 0 1.0 fade 0 1.0 0.15
