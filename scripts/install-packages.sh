#!/usr/bin/env bash
# Installs those of the named Debian packages that this machine lacks (apt-get, as root or through sudo), saying
# which on standard error; quiet when all are there.
# Usage: scripts/install-packages.sh WHO PACKAGE...   (WHO begins the message: "setup", "setup-web")
set -euo pipefail
who="$1"
shift
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0
echo "$who: installing the Debian packages this machine lacks (${#missing[@]}): ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
