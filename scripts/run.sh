#!/usr/bin/env bash
# Builds the release tree and runs the game's main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/apps/sim/ferrodale-sim curves --world 1 "$@"
