# The celebration burst (~1.8 s): a sparkly rising arpeggio into a ringing major chord, a pop of
# confetti, and a cheerful child's "Hooray!".
set -euo pipefail
out=$1 work=$2
note() { # name note start
  sox -r 44100 -c 1 -n "$work/$1.wav" synth 0.6 pluck "$2" 0 0 60 fade 0 0.6 0.2 pad "$3" 0
}
note n1 C5 0.00; note n2 E5 0.07; note n3 G5 0.14; note n4 C6 0.21; note n5 E6 0.28
sox -r 44100 -c 4 -n "$work/chord.wav" synth 1.4 pluck C5 0 0 70 pluck E5 0 0 70 pluck G5 0 0 70 \
    pluck C6 0 0 70 delay 0 0.015 0.03 0.045 remix - fade 0 1.4 0.7 pad 0.36 0
sox -r 44100 -c 1 -n "$work/pop.wav" synth 0.25 pinknoise highpass 2000 fade q 0.002 0.25 0.22 pad 0.34 0
sox -r 44100 -c 1 -n "$work/shimmer.wav" synth 1.2 sine 2400/4200 tremolo 18 80 fade h 0.1 1.2 0.6 vol 0.15 pad 0.4 0
espeak-ng -v en-us+f3 -p 75 -s 150 -w "$work/voice22k.wav" "Hooray!"
sox "$work/voice22k.wav" -r 44100 "$work/voice.wav" \
    silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse highpass 120 pad 0.5 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 1.8
sox -m -v 1 "$work/bed.wav" -v 0.28 "$work/n1.wav" -v 0.28 "$work/n2.wav" -v 0.28 "$work/n3.wav" \
    -v 0.28 "$work/n4.wav" -v 0.28 "$work/n5.wav" -v 0.35 "$work/chord.wav" -v 0.4 "$work/pop.wav" \
    -v 1 "$work/shimmer.wav" -v 0.85 "$work/voice.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" trim 0 1.8 fade 0 1.8 0.3
