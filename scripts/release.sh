#!/usr/bin/env bash
# Builds the release tree (build/release) optimised from profiles: a counting tree
# (build/release-train) plays the game without a window and makes offscreen pictures, and the
# release tree is compiled from what those runs did most. The training plays other seeds than
# the benchmarks measure. It is run again only when the counting programs were rebuilt.
#
# Usage: scripts/release.sh [--plain]   (--plain: the release tree without profiles)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--plain" ]; then
    cmake --preset release -DFERRO_PROFILE= >/dev/null
    cmake --build --preset release
    exit 0
fi

profiles="$PWD/build/profile"
cmake --preset release-train -DFERRO_PROFILE_DIR="$profiles" >/dev/null
targets=(ferrodale-sim)
# The game is built where SDL2 is found; without it the sim alone trains.
if cmake --build --preset release-train --target help | grep -q '^ferrodale-desktop:'; then targets+=(ferrodale-desktop); fi
cmake --build --preset release-train --target "${targets[@]}"
sim=build/release-train/apps/sim/ferrodale-sim
game=build/release-train/apps/desktop/ferrodale
stamp="$profiles/trained"
if [ ! -f "$stamp" ] || [ "$sim" -nt "$stamp" ] || { [ -x "$game" ] && [ "$game" -nt "$stamp" ]; }; then
    echo "release.sh: training (a few seconds)"
    rm -rf "$profiles"
    mkdir -p "$profiles"
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    "$sim" play --world 1 --minutes 480 --seed 3 >/dev/null
    "$sim" play --world 1 --minutes 120 --seed 11 --bot none >/dev/null
    if [ -x "$game" ]; then
        # Offscreen, with its save in the scratch folder: a player's own save is never touched.
        HOME="$scratch" XDG_DATA_HOME="$scratch" "$game" --fresh --screenshot "$scratch/train.png" \
            --frames 600 --press AcceptButton >/dev/null 2>&1
    fi
    touch "$stamp"
fi
cmake --preset release -DFERRO_PROFILE=use -DFERRO_PROFILE_DIR="$profiles" >/dev/null
cmake --build --preset release
