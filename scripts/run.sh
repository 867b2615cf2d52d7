#!/usr/bin/env bash
# Builds the release tree and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/apps/desktop/ferrodale "$@"
