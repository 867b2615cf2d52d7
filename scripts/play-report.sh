#!/usr/bin/env bash
# Plays world 1 with the greedy bot and a fixed seed and compares the report with the one stored
# in tests/fixtures/play, timing keys aside: the same game, however fast it runs. Two lengths are
# stored: 240 game minutes, checked by an optimised build, and 30, which the sanitizer build
# gets through in a reasonable time.
#
# A change that changes the game on purpose stores both reports anew:
#
#   cmake --preset release && cmake --build --preset release
#   scripts/play-report.sh --update build/release/apps/sim/ferrodale-sim
#
# Usage: scripts/play-report.sh SIM MINUTES    (compare)
#        scripts/play-report.sh --update SIM   (store both lengths)
set -euo pipefail
cd "$(dirname "$0")/.."
readonly seed=7

stored() { echo "tests/fixtures/play/world1-seed${seed}-$1min.json"; }

# The wall-clock time is the only key that differs from run to run.
report() { "$1" play --world 1 --minutes "$2" --seed "$seed" --json | grep -v '"wallSeconds"'; }

if [ "${1:-}" = "--update" ]; then
    sim=${2:?usage: scripts/play-report.sh --update SIM}
    for minutes in 30 240; do
        report "$sim" "$minutes" >"$(stored "$minutes")"
        echo "stored $(stored "$minutes")"
    done
    exit 0
fi

sim=${1:?usage: scripts/play-report.sh SIM MINUTES}
minutes=${2:?usage: scripts/play-report.sh SIM MINUTES}
if ! diff -u "$(stored "$minutes")" <(report "$sim" "$minutes"); then
    echo "The play report of world 1 (seed $seed, $minutes minutes) differs from $(stored "$minutes")."
    echo "If the game was meant to change, store the new reports from a release build with:"
    echo "  scripts/play-report.sh --update build/release/apps/sim/ferrodale-sim"
    exit 1
fi
echo "same report as $(stored "$minutes")"
