# After the mixture has spilled (~1.6 s): a gentle falling "uh-oh" of two soft notes, then a cheerful
# child's voice: "Let's try again!".
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/n1.wav" synth 0.3 pluck G5 0 0 60 fade 0 0.3 0.15
sox -r 44100 -c 1 -n "$work/n2.wav" synth 0.4 pluck D5 0 0 60 fade 0 0.4 0.25 pad 0.18 0
espeak-ng -v en-us+f3 -p 72 -s 150 -w "$work/voice22k.wav" "Let's try again!"
sox "$work/voice22k.wav" -r 44100 "$work/voice.wav" \
    silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse highpass 120 pad 0.5 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 1.6
sox -m -v 1 "$work/bed.wav" -v 0.3 "$work/n1.wav" -v 0.3 "$work/n2.wav" -v 0.9 "$work/voice.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" trim 0 1.6 fade 0 1.6 0.15
