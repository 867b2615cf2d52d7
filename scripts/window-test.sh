#!/usr/bin/env bash
# The first start in a real window, as a new player meets it: under a virtual X display the game
# starts on a fresh save, shows the consent dialog, is pictured and compared with the offscreen
# screenshot of the same moment, and a mouse click where the game says ACCEPT is drawn opens the
# world.
#
#   scripts/window-test.sh [FERRODALE] [WORK_FOLDER]
#
# Exits 0 when all went well, 77 (a skipped test for CTest) when Xvfb, xdotool or ImageMagick is
# missing, else 1 with the reason.
set -uo pipefail

game="${1:-build/debug/apps/desktop/ferrodale}"
work="${2:-$(mktemp -d)}"
mkdir -p "$work"

for tool in Xvfb xdotool import convert compare; do
    if ! command -v "$tool" >/dev/null; then
        echo "window test skipped: $tool is missing (scripts/setup.sh installs it)"
        exit 77
    fi
done

xvfb_pid=""
game_pid=""
finish() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
}
trap finish EXIT

fail() {
    echo "window test failed: $*"
    for f in "$work/game.out" "$work/game.err"; do
        [ -s "$f" ] && { echo "--- $f"; tail -n 40 "$f"; }
    done
    exit 1
}

# Waits up to $1 seconds for the command after it to succeed, trying twice a second.
wait_for() {
    local limit=$(($1 * 2))
    shift
    for ((i = 0; i < limit; ++i)); do
        if "$@"; then return 0; fi
        sleep 0.5
    done
    return 1
}

# Xvfb picks a display number nobody uses and tells it, so that parallel runs do not collide.
# The last run's answer goes first: the background start may truncate the file only after the
# wait below has read it.
rm -f "$work/display"
Xvfb -displayfd 3 -screen 0 1024x1100x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_known() { [ -s "$work/display" ]; }
wait_for 30 display_known || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"
display_up() { xdotool getmouselocation >/dev/null 2>&1; }
wait_for 30 display_up || fail "Xvfb did not answer on $DISPLAY"

# Sound is not part of this test; the dummy driver keeps SDL from looking for a device.
SDL_AUDIODRIVER=dummy "$game" --fresh --print-layout >"$work/game.out" 2>"$work/game.err" &
game_pid=$!

# The game prints where its buttons are whenever that changes; the consent dialog follows the
# intro's first second. By then the window is the one the game keeps: its first picture is drawn
# before the accelerated renderer is made, and SDL makes the window again for that.
accept_is_drawn() {
    grep -q '^layout AcceptButton ' "$work/game.out"
}
wait_for 90 accept_is_drawn || fail "the consent dialog's ACCEPT button was never laid out"
read -r _ _ ax ay aw ah < <(grep '^layout AcceptButton ' "$work/game.out" | tail -n 1)

find_window() {
    window=$(xdotool search --onlyvisible --name '^Ferrodale$' 2>/dev/null | head -n 1)
    [ -n "$window" ]
}
wait_for 60 find_window || fail "the game's window never appeared"

# A window of another shape than the canvas, so that the letterbox is part of the test.
xdotool windowsize "$window" 720 960
window_is_resized() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" = 720 ] && [ "$HEIGHT" = 960 ]
}
wait_for 30 window_is_resized || fail "the window was not resized"

# A few frames for the resized picture to settle.
sleep 2

eval "$(xdotool getwindowgeometry --shell "$window")"
grab_window() { import -window "$window" "$work/window.png" 2>"$work/import.log"; }
wait_for 20 grab_window || fail "the window could not be grabbed: $(cat "$work/import.log")"

# The same moment offscreen: the frames of the intro's first second and a little more.
"$game" --fresh --screenshot "$work/offscreen.png" --frames 90 --size 540x960 >"$work/offscreen.log" 2>&1 ||
    fail "the offscreen screenshot failed: $(cat "$work/offscreen.log")"

# The canvas's place in the window: scaled to fit, centred, the rest black.
read -r scale ox oy < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    s = w / 1080; if (h / 1920 < s) s = h / 1920
    printf "%.6f %d %d\n", s, (w - 1080 * s) / 2, (h - 1920 * s) / 2 }')
canvas_w=$(awk -v s="$scale" 'BEGIN { printf "%d", 1080 * s }')
canvas_h=$(awk -v s="$scale" 'BEGIN { printf "%d", 1920 * s }')

# Both pictures as a coarse grid of grey cells: the layout of light and dark must agree, even
# though the two pictures are drawn at different sizes by different rasterisers.
convert "$work/window.png" -crop "${canvas_w}x${canvas_h}+${ox}+${oy}" +repage -colorspace Gray \
    -resize '18x32!' "$work/window-grid.png" || fail "cannot shrink the window picture"
convert "$work/offscreen.png" -colorspace Gray -resize '18x32!' "$work/offscreen-grid.png" ||
    fail "cannot shrink the offscreen picture"
differing=$(compare -metric AE -fuzz 15% "$work/window-grid.png" "$work/offscreen-grid.png" null: 2>&1)
differing=${differing%%.*}
echo "window and offscreen picture: $differing of 576 cells differ"
[[ "$differing" =~ ^[0-9]+$ ]] || fail "cannot compare the pictures: $differing"
[ "$differing" -le 40 ] || fail "the window does not look like the offscreen screenshot ($differing cells differ)"

# The window is not black: the consent dialog's light panel fills the middle of the canvas.
centre=$(convert "$work/window.png" -crop "40x40+$((ox + canvas_w / 2 - 20))+$((oy + canvas_h / 2 - 20))" \
    -colorspace Gray -format '%[fx:int(255*mean)]' info:)
[ "$centre" -ge 150 ] || fail "the middle of the window is dark ($centre), the consent dialog is not drawn"

# A click at the middle of ACCEPT, through the letterbox.
read -r cx cy < <(awk -v s="$scale" -v ox="$ox" -v oy="$oy" -v x="$ax" -v y="$ay" -v w="$aw" -v h="$ah" \
    'BEGIN { printf "%d %d\n", ox + (x + w / 2) * s, oy + (y + h / 2) * s }')
echo "ACCEPT is at canvas ($ax,$ay ${aw}x$ah), clicking window pixel ($cx,$cy)"
world_is_open() { grep -q '^ferrodale: scene World_1_Level_1$' "$work/game.err"; }
for attempt in 1 2 3; do
    xdotool mousemove --window "$window" "$cx" "$cy" click 1
    if wait_for 20 world_is_open; then break; fi
    [ "$attempt" = 3 ] && fail "clicking ACCEPT did not open the world"
done

# The world is drawn in the window: it is no longer the intro's picture.
sleep 2
import -window "$window" "$work/world.png" 2>/dev/null || fail "the world could not be grabbed"
convert "$work/world.png" -crop "${canvas_w}x${canvas_h}+${ox}+${oy}" +repage -colorspace Gray \
    -resize '18x32!' "$work/world-grid.png" || fail "cannot shrink the world picture"
changed=$(compare -metric AE -fuzz 15% "$work/world-grid.png" "$work/window-grid.png" null: 2>&1)
changed=${changed%%.*}
[ "${changed:-0}" -ge 100 ] || fail "the window still looks like the intro after ACCEPT ($changed cells changed)"

echo "window test passed: pictures in $work"
exit 0
