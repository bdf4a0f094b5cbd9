# A crunchy bite of candy (~0.45 s): a soft low "chomp" as the teeth close, then a quick run of sharp
# crackles, each a few milliseconds of bright noise, getting quieter as the piece breaks up.
set -euo pipefail
out=$1 work=$2
sox -r 44100 -c 1 -n "$work/chomp.wav" synth 0.09 sine 170/70 fade q 0.002 0.09 0.07 vol 0.9
sox -r 44100 -c 1 -n "$work/thud.wav" synth 0.08 brownnoise lowpass 500 fade q 0.002 0.08 0.07 vol 0.6
crack() { # name length fade-out centre-frequency start volume
  sox -r 44100 -c 1 -n "$work/$1.wav" synth "$2" whitenoise bandpass "$4" 0.9q \
      fade q 0.001 "$2" "$3" vol "$6" pad "$5" 0
}
crack c1 0.035 0.028 3200 0.02 1.0
crack c2 0.025 0.02 4200 0.07 0.8
crack c3 0.030 0.024 2600 0.11 0.85
crack c4 0.020 0.016 4800 0.16 0.6
crack c5 0.028 0.022 3000 0.21 0.55
crack c6 0.018 0.014 5200 0.26 0.4
crack c7 0.022 0.018 3600 0.31 0.3
sox -r 44100 -c 1 -n "$work/bed.wav" trim 0 0.45
sox -m "$work/bed.wav" "$work/chomp.wav" "$work/thud.wav" "$work/c1.wav" "$work/c2.wav" "$work/c3.wav" \
    "$work/c4.wav" "$work/c5.wav" "$work/c6.wav" "$work/c7.wav" "$work/mix.wav"
sox "$work/mix.wav" "$out" highpass 60 trim 0 0.45 fade 0 0.45 0.08
