#!/usr/bin/env bash
# Checks that includes point down the layers and that the sources are formatted, builds the
# sanitizer tree with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/check-layers.sh
scripts/setup.sh --web
scripts/check-format.sh
cmake --preset debug -DFERRO_WERROR=ON >/dev/null
cmake --build --preset debug
ctest --preset debug
scripts/fuzz.sh 10
scripts/check-web.sh
scripts/web-test.sh build/web-test
