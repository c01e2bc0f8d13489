#!/bin/bash
# The questions that guard measured data, answered at the keyboard in the real program:
# "Overwrite existing data" (Cancel keeps, OK replaces), "Data not saved, Continue anyway"
# (Cancel keeps, OK empties the table), and the close question "Discard data" (No keeps the
# window and offers the save, Yes quits and loses the data). A table without a complete wing,
# or one just saved, is left without a question.
#
# Usage: questions.sh PATH/TO/venalis
set -u
. "$(dirname "$0")/lib.sh"
program=${1:?usage: questions.sh PATH/TO/venalis}
e2e_start
data=$E2E_TMP/data
picture=$data/wing.bmp
e2e_bmp "$picture" 600 300

line() { (IFS=$'\t' && printf '%s' "$*"); }
# click_points X Y X Y...: presses the picture at each point in turn.
click_points() {
    while [ $# -ge 2 ]; do
        e2e_click "$wing" "$1" "$2"
        shift 2
    done
}
open_picture() {
    e2e_keys "$E2E_MAIN" ctrl+o
    e2e_file_dialog Open "$picture"
    e2e_window "$picture" || e2e_fail "no picture window"
    wing=$E2E_ID
}
# An empty table: saving says there is nothing to save (and nothing asked before it).
expect_empty_table() {
    e2e_keys "$E2E_MAIN" ctrl+s
    e2e_answer "Venalis Save Data File" Return
}

e2e_run "$program"
open_picture
first=(100 40 400 50 250 110 280 130 310 125 250 60 240 200)
click_points "${first[@]}"

# Back to the wing's first junction with the keyboard, as to re-measure it: the press asks.
e2e_keys "$E2E_MAIN" Up
e2e_click "$wing" 90 30
e2e_answer Confirmation Escape
e2e_click "$wing" 95 35
e2e_answer Confirmation shift+Tab space
e2e_log "\"Overwrite existing data\": Cancel, then OK"

# A new table while this one is unsaved: Cancel keeps it.
e2e_keys "$E2E_MAIN" ctrl+n
e2e_answer Venalis Escape
e2e_only_windows "Venalis measurements" "$picture"
e2e_log "\"Data not saved, Continue anyway\": Cancel"

# Closing asks; No keeps the window open and offers the save. Cancelling that save leaves
# everything as it was, and the next close asks again.
e2e_keys "$E2E_MAIN" ctrl+q
e2e_answer Venalis n
e2e_box "Save As"
e2e_keys "$E2E_ID" Escape
e2e_gone "$E2E_ID" || e2e_fail "the save dialog stays open after Escape"
e2e_only_windows "Venalis measurements" "$picture"
e2e_keys "$E2E_MAIN" ctrl+q
e2e_answer Venalis n
e2e_file_dialog "Save As" "$data/kept.bee"
overwritten=(95 35 "${first[@]:2}")
line "${overwritten[@]}" >"$E2E_TMP/expected.bee"
e2e_same_bytes "$E2E_TMP/expected.bee" "$data/kept.bee" || e2e_fail "kept.bee holds
$(cat -A "$data/kept.bee" 2>&1)
instead of the wing with its first junction replaced:
$(cat -A "$E2E_TMP/expected.bee")"
e2e_only_windows "Venalis measurements" "$picture"
e2e_log "\"Discard data\": No keeps the window and saves; the table was kept through every Cancel"

# Saved: a new table comes without a question.
e2e_keys "$E2E_MAIN" ctrl+n
expect_empty_table
e2e_log "a saved table is emptied without a question"

# Unsaved again: OK empties it.
click_points "${first[@]}"
e2e_keys "$E2E_MAIN" ctrl+n
e2e_answer Venalis shift+Tab space
expect_empty_table
e2e_log "\"Data not saved, Continue anyway\": OK empties the table"

# Closing with Yes quits, and the data are gone.
click_points "${first[@]}"
e2e_keys "$E2E_MAIN" ctrl+q
e2e_answer Venalis y
e2e_wait_exit 10
[ "$(ls "$data")" = "$(printf 'kept.bee\nkept.bee.pictures\nwing.bmp')" ] || e2e_fail "files after quitting: $(ls "$data")"
[ -n "$(e2e_setting frmdataleft)" ] || e2e_fail "quitting with Yes did not store the layout"
e2e_log "\"Discard data\": Yes quits"

# Six junctions of a wing are in no file either: closing asks, and Return keeps them.
e2e_run "$program"
open_picture
click_points "${first[@]:0:12}"
e2e_keys "$E2E_MAIN" ctrl+q
e2e_answer Venalis Return
# The save that No offers has no complete wing to write.
e2e_answer "Venalis Save Data File" Return
e2e_only_windows "Venalis measurements" "$picture"
e2e_keys "$E2E_MAIN" ctrl+q
e2e_answer Venalis y
e2e_wait_exit 10
e2e_log "an incomplete wing asks before it is discarded, and Return keeps it"
e2e_pass "the questions that guard measured data"
