#!/usr/bin/env bash
# Copy the game's fonts and their licences from Debian font packages into Resources/studio/fonts/.
#   Comfortaa Bold (fonts-comfortaa, SIL OFL 1.1): the rounded font of all text.
#   Motoya L Maruberi (fonts-motoya-l-maruberi, Apache 2.0): the fallback for the characters Comfortaa
#   lacks, such as the full-width comma U+FF0C; it is rounded too, so mixed text still looks alike.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
fonts=$root/Resources/studio/fonts
mkdir -p "$fonts"

copy() { # source target
  if [ ! -f "$1" ]; then
    echo "copy-fonts: $1 is missing; install the Debian package named in $0" >&2
    exit 1
  fi
  cp "$1" "$fonts/$2.partial"
  mv -f "$fonts/$2.partial" "$fonts/$2"
  echo "  font $2"
}

copy /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf Comfortaa-Bold.ttf
copy /usr/share/doc/fonts-comfortaa/copyright Comfortaa-LICENSE.txt

copy /usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf MTLmr3m.ttf
# Debian's copyright file names the licence; the licence text itself lives in common-licenses
licence=$fonts/MotoyaLMaru-LICENSE.txt
{
  cat /usr/share/doc/fonts-motoya-l-maruberi/copyright
  printf '\n\n----- Full text of the Apache License, Version 2.0 -----\n\n'
  cat /usr/share/common-licenses/Apache-2.0
} > "$licence.partial"
mv -f "$licence.partial" "$licence"
echo "  font MotoyaLMaru-LICENSE.txt"
