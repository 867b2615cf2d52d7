#!/usr/bin/env bash
# Runs every libFuzzer target for SECONDS each (default 60) from its seed corpus and reports the
# executions per target. Builds them with Debian's clang in build/fuzz
# (-fsanitize=fuzzer,address,undefined). Fails when a target finds a crash or a failed check.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
BUILD=build/fuzz
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFERRO_SANITIZE=ON \
        -DFERRO_FUZZ=ON -DFERRO_TESTS=OFF -DFERRO_BENCH=OFF >/dev/null
fi
TARGETS="FuzzRecords FuzzWorld FuzzRichText FuzzSave"
cmake --build "$BUILD" --target $TARGETS >/dev/null
status=0
for target in $TARGETS; do
    seeds="fuzz/corpus/$(echo "${target#Fuzz}" | tr '[:upper:]' '[:lower:]')"
    work="$BUILD/corpus-$target"
    mkdir -p "$work"
    log="$BUILD/$target.log"
    if "$BUILD/fuzz/$target" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -max_len=65536 \
        -artifact_prefix="$BUILD/$target-" "$work" "$seeds" >"$log" 2>&1; then
        result=ok
    else
        result=FAILED
        status=1
    fi
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
    echo "$target: $result, $runs executions in ${SECONDS_EACH}s (log $log)"
done
exit $status
