#!/usr/bin/env bash
# Installs everything the build and the tests need, from Debian's packages only.
# Safe to run again: packages already present are not fetched a second time.
# With --web it also installs emscripten, which the tests use to check that the library still
# compiles for the browser and to build the web folder, and the headless Chromium with its
# driver that the browser test plays it in. clang and its runtimes build the fuzz targets
# (scripts/fuzz.sh).
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config clang-format
    libgtest-dev libgmock-dev googletest
    libbenchmark-dev
    libsqlite3-dev
    nlohmann-json3-dev
    libsdl2-dev libstb-dev fonts-dejavu-core
    xvfb xdotool imagemagick
    clang libclang-rt-dev
)
if [ "${1:-}" = "--web" ]; then
    packages+=(emscripten node-acorn chromium chromium-driver python3-selenium)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $sudo_cmd apt-get update -qq
    $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
