# Praise while decorating (~1.1 s): a cheerful child's voice, "Tasty!", over a small plucked "ta-da".
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/n1.wav" synth 0.3 pluck E6 0 0 60 fade 0 0.3 0.15
sox -r 44100 -c 1 -n "$work/n2.wav" synth 0.5 pluck A6 0 0 60 fade 0 0.5 0.35 pad 0.08 0
espeak-ng -v en-us+f3 -p 78 -s 150 -w "$work/voice22k.wav" "Tasty!"
sox "$work/voice22k.wav" -r 44100 "$work/voice.wav" \
    silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse highpass 120 pad 0.25 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 1.1
sox -m -v 1 "$work/bed.wav" -v 0.22 "$work/n1.wav" -v 0.22 "$work/n2.wav" -v 0.9 "$work/voice.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" trim 0 1.1 fade 0 1.1 0.15
