#!/bin/bash
# Measures a generated picture in the real program: opens it, presses seven known picture
# points with different mouse buttons (the first with a triple-click, which marks one
# junction), saves the data file and checks the line it holds.
# Runs once at scale 1 and once with the screen scaled by two, where one picture pixel is
# one device pixel.
#
# Usage: recording.sh PATH/TO/venalis
set -u
. "$(dirname "$0")/lib.sh"
program=${1:?usage: recording.sh PATH/TO/venalis}
e2e_start

# A plain 600 x 300 BMP, made here.
e2e_bmp "$E2E_TMP/wing.bmp" 600 300

# Junctions A to G: picture pixel and the mouse button that presses it (any button records).
points=("120 40 1" "420 50 3" "250 110 1" "280 130 2" "310 125 1" "250 60 3" "240 200 1")
expected=$(printf '%s\t' 120 40 420 50 250 110 280 130 310 125 250 60 240 200)
printf '%s' "${expected%$'\t'}" >"$E2E_TMP/expected.bee"

measure() {
    local scale=$1 run="$E2E_TMP/scale$1"
    mkdir -p "$run/config"
    cp "$E2E_TMP/wing.bmp" "$run/wing.bmp"
    e2e_run "$program" XDG_CONFIG_HOME="$run/config" QT_SCALE_FACTOR="$scale"

    # Open the picture through the program's own dialog.
    e2e_keys "$E2E_MAIN" ctrl+o
    e2e_file_dialog Open "$run/wing.bmp"
    e2e_window "$run/wing.bmp" || e2e_fail "scale $scale: the wing picture window did not appear"
    local wing=$E2E_ID

    # The viewport starts at the client area's corner and the picture at its corner after
    # opening, so a picture pixel is that many device pixels into the window.
    local point x y button
    for point in "${points[@]}"; do
        read -r x y button <<<"$point"
        if [ "$point" = "${points[0]}" ]; then
            xdotool mousemove --window "$wing" "$x" "$y" click --repeat 3 --delay 80 "$button"
        else
            e2e_click "$wing" "$x" "$y" "$button"
        fi
    done

    # Save through the program's own dialog, under a name of our own.
    e2e_keys "$E2E_MAIN" ctrl+s
    e2e_file_dialog "Save As" "$run/wing.bee"
    e2e_same_bytes "$E2E_TMP/expected.bee" "$run/wing.bee" || e2e_fail "scale $scale: the data file holds
$(cat -A "$run/wing.bee" 2>&1)
instead of
$(cat -A "$E2E_TMP/expected.bee")"

    e2e_quit
    e2e_log "scale $scale: seven presses recorded exactly"
}

measure 1
measure 2
e2e_pass "recording at scales 1 and 2"
