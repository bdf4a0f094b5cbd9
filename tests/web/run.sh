#!/usr/bin/env bash
# The browser tests: builds the web version (scripts/setup-web.sh), plays the desktop's headless tour for the
# pictures to compare with, installs puppeteer-core and plays the page in Debian's chromium.
# Usage: tests/web/run.sh DESKTOP_PROGRAM
set -euo pipefail
cd "$(dirname "$0")/../.."
program="${1:?usage: tests/web/run.sh DESKTOP_PROGRAM}"
say() { echo "browser tests: $*" >&2; }

scripts/setup-web.sh
say "the engine's tests of what the browser build does differently, under node"
node --no-experimental-fetch build/web/tests/web/engine_web_tests.js --gtest_brief=1
out="$PWD/build/web-test"
rm -rf "$out/desktop-tour" "$out/desktop-files"
mkdir -p "$out/desktop-files/data" "$out/desktop-files/pictures"
say "playing the desktop's tour for the pictures to compare with"
"$program" --headless --no-video --seed 7 --frame 640x1136 --out "$out/desktop-tour" \
  --data "$out/desktop-files/data" --pictures "$out/desktop-files/pictures" >/dev/null

if [ ! -d tests/web/node_modules/puppeteer-core ]; then
  say "installing puppeteer-core from npm"
  (cd tests/web && npm install --no-audit --no-fund --loglevel=error >/dev/null)
fi
say "playing the page in chromium"
LOLLIPOP_WEB_SITE="$PWD/build/web/app/web/site" LOLLIPOP_DESKTOP_TOUR="$out/desktop-tour" \
  LOLLIPOP_WEB_TEST_OUT="$out/browser" node --test --test-reporter=spec tests/web/browser.test.mjs
