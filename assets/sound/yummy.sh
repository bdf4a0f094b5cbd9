# The box eaten nearly empty (~1.0 s): a happy two-note "ding-ding" and a cheerful child's "Yummy!".
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/n1.wav" synth 0.35 pluck E6 0 0 60 fade 0 0.35 0.2
sox -r 44100 -c 1 -n "$work/n2.wav" synth 0.6 pluck A6 0 0 60 fade 0 0.6 0.4 pad 0.1 0
espeak-ng -v en-us+f3 -p 80 -s 140 -w "$work/voice22k.wav" "Yummy!"
sox "$work/voice22k.wav" -r 44100 "$work/voice.wav" \
    silence 1 0.01 0.5% reverse silence 1 0.01 0.5% fade q 0.03 reverse highpass 120 pad 0.3 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 1.0
sox -m -v 1 "$work/bed.wav" -v 0.25 "$work/n1.wav" -v 0.25 "$work/n2.wav" -v 0.9 "$work/voice.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" trim 0 1.0 fade 0 1.0 0.15
