#!/usr/bin/env bash
# Builds the web folder into build/web with Debian's emscripten and serves it on
# http://127.0.0.1:8080/ (every address of this machine, so a phone on the same network can open
# it too). --build-only stops after the build; --port N serves elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
port=8080
while [ $# -gt 0 ]; do
    case "$1" in
        --build-only) serve=0 ;;
        --port) port="$2"; shift ;;
        *) echo "web.sh: unknown option $1 (--build-only, --port N)" >&2; exit 2 ;;
    esac
    shift
done
scripts/setup.sh --web
# emscripten's JavaScript optimiser finds Debian's acorn here.
export NODE_PATH=/usr/share/nodejs
make -f apps/web/Makefile -j "${FERRO_JOBS:-6}" --no-print-directory
echo "web.sh: the game is in build/web"
[ $serve -eq 1 ] || exit 0
echo "web.sh: serving on http://127.0.0.1:$port/ (Ctrl-C stops)"
for address in $(hostname -I 2>/dev/null); do
    case "$address" in *:*) ;; *) echo "web.sh: on a phone on the same network: http://$address:$port/" ;; esac
done
exec python3 -m http.server "$port" --bind 0.0.0.0 --directory build/web
