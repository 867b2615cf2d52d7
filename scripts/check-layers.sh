#!/usr/bin/env bash
# Fails when a folder of the library includes a folder above it, naming each such include by file
# and line. The order is the README's layout table: its rows `| N | `src/...` | ... |` between the
# layers markers, layer N from the bottom up; the programs (apps) stand above every layer.
# Usage: scripts/check-layers.sh [TREE]   (TREE defaults to the checkout this script is in)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

if [ ! -f README.md ]; then
    echo "check-layers: no README.md in $(pwd)" >&2
    exit 1
fi

declare -A rank
top=0
while read -r level folder; do
    if [ -n "${rank[$folder]+x}" ]; then
        echo "check-layers: src/$folder is listed twice in README.md's layer table" >&2
        exit 1
    fi
    rank[$folder]=$level
    [ "$level" -lt "$top" ] || top=$((level + 1))
done < <(awk '/<!-- layers:begin -->/{on=1;next} /<!-- layers:end -->/{on=0} on' README.md |
    sed -n 's/^| *\([0-9][0-9]*\) *| *`src\/\([A-Za-z0-9_]*\)`.*/\1 \2/p')
if [ ${#rank[@]} -eq 0 ]; then
    echo "check-layers: README.md has no layer table between <!-- layers:begin --> and <!-- layers:end -->" >&2
    exit 1
fi
for d in src/*/; do
    d=${d%/}
    d=${d#src/}
    if [ -z "${rank[$d]+x}" ]; then
        echo "check-layers: src/$d is not in README.md's layer table" >&2
        exit 1
    fi
done

status=0
while IFS= read -r -d '' file; do
    case "$file" in
        src/*/*)
            from=${file#src/}
            from=${from%%/*}
            mine=${rank[$from]}
            ;;
        *)
            from=apps
            mine=$top
            ;;
    esac
    # Quoted includes only; a path that climbs out of its folder ("../x/y.h") is read from the
    # folder it names.
    while IFS=: read -r line path; do
        path=${path#"${path%%[!./]*}"}
        target=${path%%/*}
        [ "$target" != "$path" ] || continue
        [ -n "${rank[$target]+x}" ] || continue
        if [ "${rank[$target]}" -gt "$mine" ]; then
            echo "$file:$line: $from includes $path, which is in a layer above it"
            status=1
        fi
    done < <(awk 'match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]*"/) {
        s = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", s); sub(/"$/, "", s); print FNR ":" s
    }' "$file")
done < <(find src apps \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null | sort -z)
exit $status
