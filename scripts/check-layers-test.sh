#!/usr/bin/env bash
# Runs the layer check on small trees: one that keeps to its layers passes, and one include that
# points up fails with its file and line named.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check-layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree/src/low" "$tree/src/high" "$tree/apps/game"
cat >"$tree/README.md" <<'TABLE'
<!-- layers:begin -->
| Layer | Folder | What lives there |
|---|---|---|
| 0 | `src/low` | the bottom |
| 1 | `src/high` | the top |
<!-- layers:end -->
TABLE
printf '#pragma once\n' >"$tree/src/low/Base.h"
printf '#include "low/Base.h"\n' >"$tree/src/high/Top.h"
printf '#include "high/Top.h"\n' >"$tree/apps/game/main.cpp"

fail() {
    echo "check-layers-test: $1" >&2
    exit 1
}

"$check" "$tree" >"$tree/out" 2>&1 || fail "a tree that keeps to its layers was refused: $(cat "$tree/out")"

printf '#pragma once\n\n#include "high/Top.h"\n' >"$tree/src/low/Base.h"
if "$check" "$tree" >"$tree/out" 2>&1; then fail "an include that points up passed"; fi
grep -qx 'src/low/Base.h:3: low includes high/Top.h, which is in a layer above it' "$tree/out" ||
    fail "expected the upward include by file and line, got: $(cat "$tree/out")"

mkdir -p "$tree/src/stray"
if "$check" "$tree" >"$tree/out" 2>&1; then fail "a folder missing from the table passed"; fi
grep -q 'src/stray is not in README.md' "$tree/out" || fail "the missing folder was not named: $(cat "$tree/out")"
echo "check-layers-test: ok"
