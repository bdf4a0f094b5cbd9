# The hand blender running, looping while the finger moves (1.0 s): a buzzing motor hum (whole numbers of
# cycles in the length, so it loops without a seam) with a light flutter.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/hum.wav" synth 1.0 sawtooth 140 synth 1.0 sine amod 8 22 vol 0.4 lowpass 2400
sox -r 44100 -c 1 -n "$work/whine.wav" synth 1.0 sine 560 synth 1.0 sine amod 8 40 vol 0.25
sox -r 44100 -c 1 -n "$work/buzz.wav" synth 1.0 square 70 vol 0.3 lowpass 600
sox -m "$work/hum.wav" "$work/whine.wav" "$work/buzz.wav" "$out" trim 0 1.0
