#!/usr/bin/env bash
# Regenerate every picture, sprite sheet, particle file, sound and font under Resources/studio/ from the
# sources in assets/, then check the results. Needs no network; the Debian packages it uses are listed in
# packages.txt.
# usage: tools/resources/make-all.sh
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

missing=()
need() { # command package
  command -v "$1" >/dev/null 2>&1 || missing+=("$2")
}
need rsvg-convert librsvg2-bin
need ffmpeg ffmpeg
need sox sox
need lame lame
need espeak-ng espeak-ng
need fc-query fontconfig
need python3 python3
if command -v sox >/dev/null 2>&1 && ! sox -h 2>/dev/null | grep -q "AUDIO FILE FORMATS:.* mp3"; then
  missing+=(libsox-fmt-mp3)
fi
if command -v fc-list >/dev/null 2>&1 && ! fc-list "Comfortaa:style=Bold" | grep -q .; then
  missing+=(fonts-comfortaa)   # the logo's letters are set in it
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "make-all: missing tools; install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi

start=$(date +%s)
echo "pictures"
python3 "$here/make-pictures.py"
echo "sprite sheets"
python3 "$here/make-sheets.py"
echo "particles"
python3 "$here/make-particles.py"
echo "sounds"
bash "$here/make-sounds.sh"
echo "fonts"
bash "$here/copy-fonts.sh"
echo "icons"
python3 "$here/make-icons.py"
echo "check"
python3 "$here/check-resources.py"
echo "done in $(( $(date +%s) - start )) s"
