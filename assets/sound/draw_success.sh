# Stars twinkle where a decoration or a lollipop has landed (~0.75 s): a quick glittering run of high bell
# tones up a pentatonic scale with a shimmer, in a small bright room.
set -euo pipefail
out=$1 work=$2
n=0
for pair in "1568.0 0.00" "1760.0 0.05" "2093.0 0.10" "2349.3 0.15" "2637.0 0.20" "3136.0 0.26"; do
  set -- $pair
  sox -r 44100 -c 1 -n "$work/t$n.wav" synth 0.3 sine "$1" fade q 0.002 0.3 0.27 vol 0.22 pad "$2" 0
  n=$((n + 1))
done
sox -r 44100 -c 1 -n "$work/shimmer.wav" synth 0.4 sine 4186 synth 0.4 sine amod 24 100 fade q 0.05 0.4 0.3 vol 0.1 pad 0.2 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 0.75
sox -m -v 1 "$work/bed.wav" "$work"/t?.wav "$work/shimmer.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" gain -4 reverb 25 40 40 fade 0 0.75 0.2
