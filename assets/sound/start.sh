# The start jingle (~1.35 s): a quick plucked run G4 C5 E5 G5 into a ringing C major chord, and a
# cheerful spoken "Let's go!" over the chord.
set -euo pipefail
out=$1 work=$2
note() { # name note start
  sox -r 44100 -c 1 -n "$work/$1.wav" synth 0.5 pluck "$2" 0 0 60 fade 0 0.5 0.1 pad "$3" 0
}
note n1 G4 0.00
note n2 C5 0.08
note n3 E5 0.16
note n4 G5 0.24
sox -r 44100 -c 4 -n "$work/chord.wav" synth 1.0 pluck C5 0 0 70 pluck E5 0 0 70 pluck G5 0 0 70 \
    pluck C6 0 0 70 delay 0 0.015 0.03 0.045 remix - fade 0 1.0 0.4 pad 0.34 0
espeak-ng -v en-us+f3 -p 70 -s 150 -w "$work/voice22k.wav" "Let's go!"
# cut the silence around the words, then bring them to the jingle's rate
sox "$work/voice22k.wav" -r 44100 "$work/voice.wav" \
    silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse highpass 120 pad 0.42 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 1.35   # a silent bed sets the length
sox -m -v 1 "$work/bed.wav" -v 0.3 "$work/n1.wav" -v 0.3 "$work/n2.wav" -v 0.3 "$work/n3.wav" -v 0.3 "$work/n4.wav" \
    -v 0.35 "$work/chord.wav" -v 0.8 "$work/voice.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" fade 0 1.35 0.15
