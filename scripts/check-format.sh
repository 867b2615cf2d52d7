#!/usr/bin/env bash
# Fails on a source file that clang-format would change, naming it. With --fix it formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(find src apps tests bench \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
status=0
for f in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        echo "$f: not formatted (scripts/check-format.sh --fix formats it)"
        status=1
    fi
done
exit $status
