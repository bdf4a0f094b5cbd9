#!/usr/bin/env bash
# Builds the browser version (scripts/setup-web.sh) and serves it on a local port (8080 unless given), printing the
# addresses to open: on this machine, and on a phone or tablet in the same network.
# Usage: scripts/run-web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8080}"
scripts/setup-web.sh
exec node tools/web/serve.mjs build/web/app/web/site "$port" 0.0.0.0
