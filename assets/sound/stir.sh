# The spoon stirring the mixture, looping while the finger moves (1.2 s): two soft, wet sloshes, each a band
# of noise that swells in and out, with a quiet wooden knock on the bowl. Silent at both ends, so it loops.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/s1.wav" synth 0.6 pinknoise bandpass 520 1.4q lowpass 1800 fade h 0.26 0.6 0.3
sox -r 44100 -c 1 -n "$work/s2.wav" synth 0.6 pinknoise bandpass 640 1.4q lowpass 1800 fade h 0.26 0.6 0.3
sox -r 44100 -c 1 -n "$work/knock.wav" synth 0.06 sine 420/260 fade q 0.002 0.06 0.05 vol 0.35 pad 0.34 0
sox "$work/s1.wav" "$work/s2.wav" "$work/sloshes.wav"
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 1.2
sox -m -v 1 "$work/bed.wav" -v 1 "$work/sloshes.wav" -v 1 "$work/knock.wav" "$out" trim 0 1.2
