#!/usr/bin/env bash
# The web build's gzipped size and time to the first frame, beside the desktop's cold start.
#   bench/web/run.sh [--runs N] [--json]
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web.sh --build-only >/dev/null
exec /usr/bin/python3 bench/web/first_frame.py build/web build/release/apps/desktop/ferrodale "$@"
