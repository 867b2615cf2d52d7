#!/usr/bin/env bash
# Kill trials and a long bot run against the sim of the debug tree.
#   scripts/soak.sh [TRIALS] [DAYS] [MINUTES]   (defaults 200 and 7; MINUTES, when given, is the
#   long run's length instead of DAYS, for a quick look)
# Each trial plays world 1 on one save, kills the sim at a random moment, then checks the save
# with `ferrodale-sim save check` and that the progress the save holds (unlocked factories and
# levels of W_1) never falls below what the last completed run saved. The long run plays DAYS
# game days in one process, sampling its resident memory, beside a run half as long; it fails when
# memory keeps growing over the second half or a pool (containers, cars, overlays) keeps growing.
set -euo pipefail
cd "$(dirname "$0")/.."
TRIALS="${1:-200}"
DAYS="${2:-7}"
SIM=build/debug/apps/sim/ferrodale-sim
[ -x "$SIM" ] || { cmake --preset debug >/dev/null && cmake --build --preset debug --target ferrodale-sim >/dev/null; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
save="$work/save.db"

# Unlocked factories plus all their levels in the world record: the progress a save holds.
progress() {
    "$SIM" save get W_1 --save "$save" 2>/dev/null |
        python3 -c 'import json,sys
try:
    w=json.load(sys.stdin)
except Exception:
    print(0); sys.exit()
print(sum(a.get("unlocked",0)+a.get("productionLevel",0)+a.get("sellCostLevel",0) for a in w.get("allFactoryAreas",[])))'
}

"$SIM" play --world 1 --minutes 5 --bot greedy --save "$save" >/dev/null
floor=$(progress)
for trial in $(seq 1 "$TRIALS"); do
    "$SIM" play --world 1 --minutes 30 --bot greedy --seed "$trial" --save "$save" >/dev/null 2>&1 &
    pid=$!
    sleep "0.$((RANDOM % 9 + 1))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if ! out=$("$SIM" save check --save "$save"); then
        echo "trial $trial: save check failed:"; echo "$out"; exit 1
    fi
    now=$(progress)
    if [ "$now" -lt "$floor" ]; then
        echo "trial $trial: progress fell from $floor to $now"; exit 1
    fi
    # A run that ends normally saves: its progress is the new floor.
    "$SIM" play --world 1 --minutes 1 --bot greedy --seed "$trial" --save "$save" >/dev/null
    floor=$(progress)
done
echo "kill trials: $TRIALS, save check ok, progress never below the last save ($floor)"

# The long run: the bot plays DAYS game days (the release sim when it is built, it is ~60 times
# faster), and half as long beside it. Pools reach a steady size, so the full run's pools may not
# be much larger than the half run's; resident memory is sampled every 2 s of the full run.
LONG_SIM="$SIM"
[ -x build/release/apps/sim/ferrodale-sim ] && LONG_SIM=build/release/apps/sim/ferrodale-sim
minutes=${3:-$((DAYS * 24 * 60))}
# The sanitizers' quarantine of freed memory would read as growth.
export ASAN_OPTIONS="quarantine_size_mb=1:${ASAN_OPTIONS:-}"
[ "$minutes" -gt 0 ] || { echo "long run: skipped (0 days)"; exit 0; }
"$LONG_SIM" play --world 1 --minutes $((minutes / 2)) --bot greedy --fresh --json >"$work/half.json" &
half=$!
"$LONG_SIM" play --world 1 --minutes "$minutes" --bot greedy --fresh --json >"$work/full.json" &
pid=$!
samples=()
while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && samples+=("$rss")
    sleep 2
done
wait "$pid"
wait "$half"
n=${#samples[@]}
if [ "$n" -ge 8 ]; then
    mid=${samples[$((n / 2))]}
    last=${samples[$((n - 1))]}
    # Memory may settle, not climb: the last sample stays within 10% of the middle one.
    if [ "$last" -gt $((mid + mid / 10)) ]; then
        echo "long run: resident memory grew from ${mid} kB to ${last} kB over the second half"
        exit 1
    fi
fi
python3 - "$work/half.json" "$work/full.json" <<'PY'
import json, sys
half = json.load(open(sys.argv[1]))["pools"]
full = json.load(open(sys.argv[2]))["pools"]
grown = False
for name, line in sorted(full.items()):
    before = half.get(name, {}).get("created", 0)
    print(f"pool {name}: {before} made by half time, {line['created']} by the end, {line['inUse']} in use")
    if line["created"] > before * 3 // 2 + 16:
        grown = True
sys.exit(1 if grown else 0)
PY
echo "long run: $minutes game minutes, $n memory samples, memory and pools steady"
