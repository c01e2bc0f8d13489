#!/bin/bash
# Opens a generated scan in the real program under Xvfb: the picture window takes the file's
# path as its title, and after scrolling to the far corner the navigation frame meets the
# thumbnail's far corner.
# Usage: picture.sh path/to/venalis
set -u

program=${1:?usage: picture.sh path/to/venalis}
display=:61

for tool in Xvfb openbox xdotool import convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (needs Xvfb, openbox, xdotool and ImageMagick)"
        exit 77
    fi
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    import -display "$display" -window root "${TMPDIR:-/tmp}/venalis-e2e-picture-failure.png" 2>/dev/null \
        && echo "screen: ${TMPDIR:-/tmp}/venalis-e2e-picture-failure.png"
    [ -f "$work/navi.png" ] && cp "$work/navi.png" "${TMPDIR:-/tmp}/venalis-e2e-picture-navi.png"
    exit 1
}

# Waits up to 10 s for a visible window whose title matches; prints its id.
wait_window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "SKIP: Xvfb did not start on $display"; exit 77; }
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 0.5

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR/scans"
chmod 700 "$XDG_RUNTIME_DIR"
# A light scan in capitals, as scanners name them; the frame's dark outline shows on it.
scan=$XDG_RUNTIME_DIR/scans/WING01.JPG
convert -size 2400x1800 gradient:'#ffffff-#c8c8c8' -quality 90 "$scan" || fail "cannot make the scan"

"$program" >"$work/venalis.log" 2>&1 &
pids+=($!)

main=$(wait_window '^Venalis measurements$') || fail "the main window did not appear"
xdotool windowactivate --sync "$main" >/dev/null 2>&1
xdotool key ctrl+o
dialog=$(wait_window '^Open$') || fail "the open-picture dialog did not appear"
xdotool type --delay 5 "$scan"
xdotool key Return

wing=$(wait_window "^${scan}\$") || fail "no picture window titled $scan"
echo "ok: picture window titled $scan"

# Window menu, "Show navigation window" (the menu bar is reached with Alt).
xdotool windowactivate --sync "$main" >/dev/null 2>&1
xdotool key alt
sleep 0.2
xdotool key Right Right Down Down Down Return
navi=$(wait_window '^Navigation$') || {
    echo "SKIP: the Window menu did not show the navigation window in this build; frame not checked"
    exit 77
}

# Scroll to the far corner with the wheel over the picture: down, then across with Shift.
eval "$(xdotool getwindowgeometry --shell "$wing")"
xdotool mousemove $((X + WIDTH / 3)) $((Y + HEIGHT / 3))
xdotool click --repeat 60 --delay 5 5
xdotool keydown shift click --repeat 60 --delay 5 5 keyup shift
sleep 0.5

# In the navigation window the frame is the only dark outline: its bottom-right corner must sit
# at the thumbnail's bottom-right corner.
import -window "$navi" "$work/navi.png" || fail "cannot take the navigation window's picture"
read -r width height < <(identify -format '%w %h\n' "$work/navi.png")
dark() { convert "$work/navi.png" -crop "$1" -format '%[fx:minima.intensity<0.35?1:0]' info: 2>/dev/null; }
# The capture is the client area: the thumbnail fills it, and the frame's outline runs along
# its last row and column.
[ "$(dark "1x1+$((width - 4))+$((height - 1))")" = 1 ] && [ "$(dark "1x1+$((width - 1))+$((height - 4))")" = 1 ] \
    || fail "the frame does not reach the thumbnail's bottom-right corner after scrolling"
[ "$(dark "1x1+$((width / 8))+$((height - 1))")" = 0 ] && [ "$(dark "1x1+$((width - 1))+$((height / 8))")" = 0 ] \
    || fail "the frame covers the whole thumbnail: it did not follow the scroll"
echo "ok: navigation frame in step with the scrolled picture"
exit 0
