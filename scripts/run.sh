#!/usr/bin/env bash
# Builds the release tree (optimised from profiles, see scripts/release.sh) and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/release.sh
exec build/release/apps/desktop/ferrodale "$@"
