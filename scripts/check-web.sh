#!/usr/bin/env bash
# Compiles every library source with Debian's emscripten (clang 14 and its libc++, no exceptions),
# so nothing that the web build cannot take slips into the library. Syntax only: no linking.
# The SQLite store is desktop-only (the web build saves to the browser's storage).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v em++ >/dev/null || { echo "check-web: em++ not found (scripts/setup.sh --web installs it)" >&2; exit 2; }
inc=$(mktemp -d)
trap 'rm -rf "$inc"' EXIT
# Only the JSON headers: the rest of /usr/include belongs to the host's C library.
ln -s /usr/include/nlohmann "$inc/nlohmann"
[ -d /usr/include/stb ] && ln -s /usr/include/stb "$inc/stb"
failed=0
for f in src/*/*.cpp; do
    case "$f" in src/persistence/SqliteStore.cpp) continue ;; esac
    if ! out=$(em++ -std=c++20 -fsyntax-only -fno-exceptions -Wall -Isrc -I"$inc" -DFERRO_DATA_DIR='"data"' "$f" 2>&1); then
        echo "check-web: $f does not compile for the web:"
        printf '%s\n' "$out" | head -n 20
        failed=1
    fi
done
[ $failed -eq 0 ] && echo "check-web: every library source compiles with emscripten"
exit $failed
