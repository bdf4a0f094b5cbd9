# A sparkling award chime (~0.8 s): a quick rising C major arpeggio of bell tones (each a sine
# with a quieter inharmonic overtone, as bells have) topped by a high twinkle, in a small bright room.
set -euo pipefail
out=$1 work=$2
bell() { # name frequency start level
  sox -r 44100 -c 1 -n "$work/$1.wav" synth 0.55 sine "$2" fade q 0.003 0.55 0.5 vol "$4" pad "$3" 0
  sox -r 44100 -c 1 -n "$work/$1_over.wav" synth 0.3 sine "$(awk -v f="$2" 'BEGIN { print f * 2.76 }')" \
      fade q 0.002 0.3 0.28 vol 0.12 pad "$3" 0
}
bell b1 1046.5 0.00 0.50
bell b2 1318.5 0.07 0.50
bell b3 1568.0 0.14 0.50
bell b4 2093.0 0.21 0.55
sox -r 44100 -c 1 -n "$work/twinkle.wav" synth 0.25 sine 4186 synth 0.25 sine amod 30 100 \
    fade q 0.002 0.25 0.22 vol 0.15 pad 0.3 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 0.8   # a silent bed sets the length, room for the echo
parts=(-v 1 "$work/bed.wav")
for f in "$work"/b?.wav "$work"/b?_over.wav "$work/twinkle.wav"; do parts+=(-v 0.35 "$f"); done
sox -m "${parts[@]}" "$work/mix.wav"
sox "$work/mix.wav" "$out" gain -6 reverb 30 40 40 fade 0 0.8 0.2
