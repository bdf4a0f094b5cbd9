# Praise when the lollipops are frozen (~1.3 s): a bright little "ta-da" of two plucked notes and a
# cheerful child's voice: "Well done!".
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/n1.wav" synth 0.3 pluck C6 0 0 60 fade 0 0.3 0.15
sox -r 44100 -c 1 -n "$work/n2.wav" synth 0.6 pluck G6 0 0 60 fade 0 0.6 0.4 pad 0.1 0
espeak-ng -v en-us+f3 -p 75 -s 145 -w "$work/voice22k.wav" "Well done!"
sox "$work/voice22k.wav" -r 44100 "$work/voice.wav" \
    silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse highpass 120 pad 0.3 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 1.3
sox -m -v 1 "$work/bed.wav" -v 0.25 "$work/n1.wav" -v 0.25 "$work/n2.wav" -v 0.9 "$work/voice.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" trim 0 1.3 fade 0 1.3 0.15
