# The photo showing on its card (~1.1 s), after the popup's bloop: a little rising twinkle of four bell
# notes and a soft shimmer.
set -euo pipefail
out=$1 work=$2
note() { # name note start
  sox -r 44100 -c 1 -n "$work/$1.wav" synth 0.5 pluck "$2" 0 0 70 fade 0 0.5 0.35 pad "$3" 0
}
note n1 E6 0.25; note n2 G6 0.32; note n3 B6 0.39; note n4 E7 0.46
sox -r 44100 -c 1 -n "$work/shimmer.wav" synth 0.6 sine 3000/4600 tremolo 20 80 fade h 0.1 0.6 0.35 vol 0.12 pad 0.4 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 1.1
sox -m -v 1 "$work/bed.wav" -v 0.35 "$work/n1.wav" -v 0.35 "$work/n2.wav" -v 0.35 "$work/n3.wav" -v 0.35 "$work/n4.wav" \
    -v 1 "$work/shimmer.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" reverb 30 50 50 fade 0 1.1 0.3
