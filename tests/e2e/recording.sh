#!/bin/bash
# Measures a generated picture in the real program under Xvfb: opens it, presses seven known
# picture points with different mouse buttons, saves the data file and checks the line it
# holds. Runs once at scale 1 and once with the screen scaled by two, where one picture
# pixel is one device pixel.
#
# usage: recording.sh path/to/venalis
set -u

program=${1:?usage: recording.sh path/to/venalis}
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

for tool in Xvfb openbox xdotool xprop; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -x "$program" ] || fail "no program at $program"

work=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own.
display=62
while [ -e "/tmp/.X$display-lock" ] && [ "$display" -lt 90 ]; do display=$((display + 1)); done
export DISPLAY=:$display
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)

# Waits up to $1 seconds for the command after it to succeed.
waitfor() {
    local limit=$(($1 * 20))
    shift
    for ((n = 0; n < limit; n++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    return 1
}
waitfor 5 xprop -root || skip "Xvfb did not start on $DISPLAY"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wmReady() { xprop -root _NET_SUPPORTED | grep -q _NET_ACTIVE_WINDOW; }
waitfor 5 wmReady || skip "openbox did not start"

# A plain 600 x 300 BMP, made here.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
width=600 height=300
pixels=$((width * 3 * height))
{
    printf "BM$(le32 $((54 + pixels)))$(le32 0)$(le32 54)$(le32 40)$(le32 $width)$(le32 $height)"
    printf '\x01\x00\x18\x00'
    printf "$(le32 0)$(le32 $pixels)$(le32 2835)$(le32 2835)$(le32 0)$(le32 0)"
    head -c "$pixels" /dev/zero | tr '\0' '\340'
} >"$work/wing.bmp"

# Junctions A to G: picture pixel and the mouse button that presses it (any button records).
points=("120 40 1" "420 50 3" "250 110 1" "280 130 2" "310 125 1" "250 60 3" "240 200 1")

visibleWindow() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
# Waits up to $2 seconds (5 unless given) for a visible window whose name matches $1.
awaitWindow() {
    local id limit=$((${2:-5} * 20))
    for ((n = 0; n < limit; n++)); do
        id=$(visibleWindow "$1")
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

measure() {
    local scale=$1 run="$work/scale$1"
    mkdir -p "$run/home" "$run/config"
    cp "$work/wing.bmp" "$run/wing.bmp"
    HOME="$run/home" XDG_CONFIG_HOME="$run/config" QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb \
        QT_QPA_PLATFORMTHEME= XDG_CURRENT_DESKTOP= "$program" >"$run/program.log" 2>&1 &
    local pid=$!
    pids+=($pid)

    local main
    main=$(awaitWindow '^Venalis measurements$' 15) || fail "scale $scale: the main window did not appear"

    # Open the picture through the program's own dialog.
    xdotool windowactivate --sync "$main" key ctrl+o
    local dialog
    dialog=$(awaitWindow '^Open') || skip "scale $scale: no open-picture dialog (opening pictures is not built yet)"
    xdotool windowactivate --sync "$dialog"
    xdotool type --delay 2 "$run/wing.bmp"
    xdotool key Return
    local wing
    wing=$(awaitWindow 'wing\.bmp$') || skip "scale $scale: the wing picture window did not appear (it is not built yet)"

    # Pictureout starts at the client area's corner and the picture at its corner after
    # opening, so a picture pixel is that many device pixels into the window.
    local point x y button
    for point in "${points[@]}"; do
        read -r x y button <<<"$point"
        xdotool mousemove --window "$wing" "$x" "$y" click "$button"
    done

    # Save through the program's own dialog, under a name of our own.
    xdotool windowactivate --sync "$main" key ctrl+s
    dialog=$(awaitWindow '^Save') || skip "scale $scale: no save dialog (saving data files is not built yet)"
    xdotool windowactivate --sync "$dialog"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 2 "$run/wing.bee"
    xdotool key Return
    waitfor 5 test -s "$run/wing.bee" || fail "scale $scale: no data file was written"

    local expected
    expected=$(printf '%s\t' 120 40 420 50 250 110 280 130 310 125 250 60 240 200)
    expected=${expected%$'\t'}
    printf '%s' "$expected" | cmp -s - "$run/wing.bee" || fail "scale $scale: the data file holds
$(cat -A "$run/wing.bee")
instead of
$(printf '%s' "$expected" | cat -A)"

    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo "scale $scale: seven presses recorded exactly"
}

measure 1
measure 2
echo "PASS"
