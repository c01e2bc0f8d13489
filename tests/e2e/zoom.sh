#!/bin/bash
# Zooming and undo in the real program: zooms in with Ctrl+wheel over a point, checks the
# title, sends the view to the picture's corner with a click in the navigation window,
# presses seven known pixels at 200% and finds them in a saved data file; then Ctrl+Z takes
# the last one back, and the next press lands on the same junction again.
#
# Usage: zoom.sh PATH/TO/venalis
set -u
. "$(dirname "$0")/lib.sh"
program=${1:?usage: zoom.sh PATH/TO/venalis}
e2e_start

e2e_bmp "$E2E_TMP/wing.bmp" 600 300
mkdir -p "$E2E_TMP/config"
e2e_run "$program" XDG_CONFIG_HOME="$E2E_TMP/config"

e2e_keys "$E2E_MAIN" ctrl+o
e2e_file_dialog Open "$E2E_TMP/wing.bmp"
e2e_window "$E2E_TMP/wing.bmp" || e2e_fail "the wing picture window did not appear"
wing=$E2E_ID

# Two notches of the wheel with Ctrl held, over picture pixel (120, 40): 200%.
xdotool mousemove --window "$wing" 120 40
xdotool keydown ctrl click 4 click 4 keyup ctrl
e2e_window "$E2E_TMP/wing.bmp (200%)" || e2e_fail "the title shows $(e2e_title "$wing") after zooming in"
e2e_log "Ctrl+wheel zooms to 200%"

# Window menu, "Show navigation window"; a click at the thumbnail's top-left corner sends
# the view to the picture's corner.
e2e_menu 3 2
e2e_window Navigation || e2e_fail "the navigation window did not appear"
e2e_click "$E2E_ID" 1 1

# At 200% from the corner, picture pixel (x, y) is under window point (2x + 1, 2y + 1).
points=("120 40" "300 50" "250 110" "280 100" "310 115" "250 60" "240 120")
for point in "${points[@]}"; do
    read -r x y <<<"$point"
    e2e_click "$wing" $((2 * x + 1)) $((2 * y + 1))
done
expected=$(printf '%s\t' 120 40 300 50 250 110 280 100 310 115 250 60 240 120)
printf '%s' "${expected%$'\t'}" >"$E2E_TMP/expected.bee"
e2e_keys "$E2E_MAIN" ctrl+s
e2e_file_dialog "Save As" "$E2E_TMP/first.bee"
e2e_same_bytes "$E2E_TMP/expected.bee" "$E2E_TMP/first.bee" || e2e_fail "the data file holds
$(cat -A "$E2E_TMP/first.bee" 2>&1)
instead of
$(cat -A "$E2E_TMP/expected.bee")"
e2e_log "seven presses at 200% recorded exactly"

# Ctrl+Z takes junction G back: the cursor is on G again, so the next press is G.
e2e_keys "$E2E_MAIN" ctrl+z
e2e_click "$wing" $((2 * 200 + 1)) $((2 * 100 + 1))
expected=$(printf '%s\t' 120 40 300 50 250 110 280 100 310 115 250 60 200 100)
printf '%s' "${expected%$'\t'}" >"$E2E_TMP/expected2.bee"
e2e_keys "$E2E_MAIN" ctrl+s
e2e_file_dialog "Save As" "$E2E_TMP/second.bee"
e2e_same_bytes "$E2E_TMP/expected2.bee" "$E2E_TMP/second.bee" || e2e_fail "after Ctrl+Z the data file holds
$(cat -A "$E2E_TMP/second.bee" 2>&1)"
e2e_log "Ctrl+Z took junction G back and the cursor returned to it"

e2e_quit
e2e_pass "zoom, navigation and undo"
