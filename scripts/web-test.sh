#!/usr/bin/env bash
# Builds the web folder and plays it in headless Chromium as a phone, by touch
# (tests/web/browser_test.py). Pictures and the console go into the output folder.
#
#   scripts/web-test.sh [OUT_FOLDER]        (default build/web-test)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/web-test}"
scripts/web.sh --build-only
mkdir -p "$out"
# Debian's selenium lives with Debian's python, whatever python comes first on the PATH.
exec /usr/bin/python3 tests/web/browser_test.py build/web "$out"
