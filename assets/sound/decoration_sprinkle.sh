# Candies rain into the candy box (~0.45 s): a light rattle of small plucked taps at scattered times,
# as little sweets landing on each other.
set -euo pipefail
out=$1 work=$2
n=0
for hit in "G6 0.00 0.5" "C7 0.05 0.4" "E6 0.11 0.45" "A6 0.16 0.35" "D7 0.22 0.3" "F6 0.27 0.3" "B6 0.33 0.2"; do
  set -- $hit
  sox -r 44100 -c 1 -n "$work/h$n.wav" synth 0.08 pluck "$1" 0 0 80 fade q 0.001 0.08 0.06 vol "$3" pad "$2" 0
  n=$((n + 1))
done
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 0.45
sox -m -v 1 "$work/bed.wav" "$work"/h?.wav "$work/mix.wav"
sox "$work/mix.wav" "$out" highpass 300 lowpass 5000 trim 0 0.45 fade 0 0.45 0.06
