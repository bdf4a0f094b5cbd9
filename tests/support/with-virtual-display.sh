#!/usr/bin/env bash
# Runs a command under a virtual X display of its own and exits with the command's status:
#   with-virtual-display.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGUMENT...]
# The server picks a free display number itself and says which (-displayfd), so runs started at the same time never
# share one, as `xvfb-run -a` can make them do; it keeps running between clients (-noreset), so a program that
# closes its window and opens another finds it still there.
set -u
screen="$1"
shift
number_file="$(mktemp)"
trap 'rm -f "$number_file"' EXIT
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$number_file" 2>/dev/null &
server=$!
for _ in $(seq 1 200); do
  [[ -s "$number_file" ]] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
display="$(head -n 1 "$number_file")"
if [[ -z "$display" ]]; then
  echo "with-virtual-display: Xvfb did not start" >&2
  kill "$server" 2>/dev/null
  exit 125
fi
DISPLAY=":$display" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$status"
