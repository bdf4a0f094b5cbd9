# A bubbly pop for the treats of the loading screen (~0.3 s): a fast upward sweep like a bubble
# leaving the water, with its octave, and a quick fade.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/body.wav" synth 0.3 sine 280/1300 fade q 0.004 0.3 0.24
sox -r 44100 -c 1 -n "$work/ring.wav" synth 0.3 sine 560/2600 fade q 0.004 0.3 0.27 vol 0.25
sox -m "$work/body.wav" "$work/ring.wav" "$out"
