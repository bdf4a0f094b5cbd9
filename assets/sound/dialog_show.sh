# A soft rising "bloop" when a dialog opens (~0.4 s): a gentle sine glide with a light vibrato,
# a quiet fifth above it and a short room echo.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/glide.wav" synth 0.36 sine 330/780 synth 0.36 sine amod 14 85 \
    fade h 0.03 0.36 0.22
sox -r 44100 -c 1 -n "$work/fifth.wav" synth 0.36 triangle 495/1170 fade h 0.05 0.36 0.25 vol 0.2
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 0.42   # a silent bed sets the length, room for the echo
sox -m -v 0.7 "$work/glide.wav" -v 0.7 "$work/fifth.wav" -v 1 "$work/bed.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" gain -6 reverb 20 60 30 fade 0 0.42 0.06
