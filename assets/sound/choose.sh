# A decoration is chosen from the strip (~0.45 s): two bright bell tones, a fifth apart, with a faint overtone.
set -euo pipefail
out=$1 work=$2
bell() { # name frequency start
  sox -r 44100 -c 1 -n "$work/$1.wav" synth 0.35 sine "$2" fade q 0.003 0.35 0.32 vol 0.3 pad "$3" 0
  sox -r 44100 -c 1 -n "$work/$1_over.wav" synth 0.2 sine "$(awk -v f="$2" 'BEGIN { print f * 2.76 }')" \
      fade q 0.002 0.2 0.18 vol 0.06 pad "$3" 0
}
bell g 783.99 0
bell d 1174.66 0.08
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 0.45
sox -m -v 1 "$work/bed.wav" "$work/g.wav" "$work/g_over.wav" "$work/d.wav" "$work/d_over.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" gain -3 reverb 20 50 30 fade 0 0.45 0.1
