#!/usr/bin/env bash
# Checks that includes point down the layers, builds the sanitizer tree with warnings as errors
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/check-layers.sh
scripts/setup.sh --web
cmake --preset debug -DFERRO_WERROR=ON >/dev/null
cmake --build --preset debug
ctest --preset debug
scripts/check-web.sh
