# The warning when the stirring gets far too fast (~1.3 s): a springy "boing-boing" and a cheerful child's
# voice calling "Watch out!".
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/b1.wav" synth 0.22 sine 300/520 synth 0.22 sine amod 22 70 fade q 0.004 0.22 0.15
sox -r 44100 -c 1 -n "$work/b2.wav" synth 0.22 sine 340/600 synth 0.22 sine amod 22 70 fade q 0.004 0.22 0.15 pad 0.2 0
espeak-ng -v en-us+f3 -p 78 -s 145 -w "$work/voice22k.wav" "Watch out!"
sox "$work/voice22k.wav" -r 44100 "$work/voice.wav" \
    silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse highpass 120 pad 0.45 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 1.3
sox -m -v 1 "$work/bed.wav" -v 0.35 "$work/b1.wav" -v 0.35 "$work/b2.wav" -v 0.9 "$work/voice.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" trim 0 1.3 fade 0 1.3 0.15
