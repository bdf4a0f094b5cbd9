#!/usr/bin/env bash
# Runs a validator on a packaging file: validate.sh TOOL DEBIAN_PACKAGE ARGS... Any complaint fails the test (a
# validator that only warns still exits 0); a missing validator skips it (exit 77) and says which package has it.
set -uo pipefail
tool=$1 package=$2
shift 2
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "$tool is not installed (Debian package $package; scripts/setup.sh installs it): not checked"
  exit 77
fi
output=$("$tool" "$@" 2>&1)
status=$?
echo "$output"
if [ "$status" -ne 0 ]; then
  echo "$tool failed with status $status"
  exit 1
fi
# appstreamcli closes with a line of its own on success; anything else it or desktop-file-validate says is a complaint.
complaints=$(grep -v -e '^✔ Validation was successful' -e '^$' <<<"$output" || true)
if [ -n "$complaints" ]; then
  echo "$tool complained"
  exit 1
fi
