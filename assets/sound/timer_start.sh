# Tapping the freezing timer (~0.4 s): two quick ratchet clicks of a wind-up timer and a soft rising "bip".
set -euo pipefail
out=$1 work=$2
click() { # name start
  sox -r 44100 -c 1 -n "$work/$1.wav" synth 0.025 pinknoise highpass 1500 fade q 0.001 0.025 0.02 vol 0.6 pad "$2" 0
}
click c1 0.0; click c2 0.07; click c3 0.14
sox -r 44100 -c 1 -n "$work/bip.wav" synth 0.18 sine 880/1320 fade q 0.005 0.18 0.12 vol 0.4 pad 0.2 0
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 0.4
sox -m "$work/bed.wav" "$work/c1.wav" "$work/c2.wav" "$work/c3.wav" "$work/bip.wav" "$out" trim 0 0.4
