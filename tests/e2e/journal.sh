#!/bin/bash
# The recovery journal in the real program: three wings measured and the program killed come
# back at the next start and save to the same bytes as when saved normally; Discard leaves an
# empty table and no journal; two programs running at once never see each other's journals;
# a plain second start hands its file to the running program.
#
# Usage: journal.sh PATH/TO/venalis
set -u
. "$(dirname "$0")/lib.sh"
program=$(realpath "${1:?usage: journal.sh PATH/TO/venalis}")
e2e_start
export XDG_DATA_HOME="$E2E_TMP/data"

e2e_bmp "$E2E_TMP/wing.bmp" 600 300
points=("120 40" "420 50" "250 110" "280 130" "310 125" "250 60" "240 200")

journals() { find "$XDG_DATA_HOME" -name '*.journal' 2>/dev/null | wc -l; }
journals_are() { [ "$(journals)" -eq "$1" ]; }

# launch: starts the program without activating its main window, which a question may keep
# from the focus.
launch() {
    E2E_RUNS=$((E2E_RUNS + 1))
    (cd "$HOME" && exec "$program") >"$E2E_TMP/venalis-$E2E_RUNS.log" 2>&1 &
    E2E_APP=$!
    e2e_window "Venalis measurements" 15 || e2e_fail "the main window did not appear"
    E2E_MAIN=$E2E_ID
}

open_picture() {
    e2e_keys "$E2E_MAIN" ctrl+o
    e2e_file_dialog Open "$E2E_TMP/wing.bmp"
    e2e_window "$E2E_TMP/wing.bmp" || e2e_fail "the wing picture window did not appear"
    WING=$E2E_ID
}

# measure WINGS: seven presses a wing, each wing a few pixels beside the last.
measure() {
    local wing point x y
    for ((wing = 0; wing < $1; wing++)); do
        for point in "${points[@]}"; do
            read -r x y <<<"$point"
            e2e_click "$WING" $((x + 3 * wing)) $((y + 2 * wing))
        done
    done
}

save_as() {
    e2e_keys "$E2E_MAIN" ctrl+s
    e2e_file_dialog "Save As" "$1"
}

# kill_hard: the program stops as in a crash. The save dialog is opened first: once it shows,
# the program has taken every press before it.
kill_hard() {
    e2e_keys "$E2E_MAIN" ctrl+s
    e2e_window "Save As" || e2e_fail "no save dialog before the kill"
    kill -9 "$E2E_APP"
    wait "$E2E_APP" 2>/dev/null
    E2E_APP=
}

# 1. The bytes three wings give when saved normally; a clean exit leaves no journal.
launch
open_picture
measure 3
save_as "$E2E_TMP/normal.bee"
e2e_until 10 test -s "$E2E_TMP/normal.bee" || e2e_fail "the normal save wrote nothing"
e2e_quit
journals_are 0 || e2e_fail "a clean exit left $(journals) journal(s)"
e2e_log "a clean exit removes the journal"

# 2. The same presses, then kill -9; the next start offers them and Recover brings them back.
launch
open_picture
measure 3
journals_are 1 || e2e_fail "the running program has $(journals) journals instead of one"
# Where the README and the manual say it is.
ls "$XDG_DATA_HOME"/Venalis/Venalis/recovery/*.journal >/dev/null 2>&1 ||
    e2e_fail "the journal is not in \$XDG_DATA_HOME/Venalis/Venalis/recovery: $(find "$XDG_DATA_HOME" -type f)"
kill_hard
launch
e2e_box Venalis 15
# Enter takes the default answer, Recover.
e2e_answer Venalis Return
e2e_window "$E2E_TMP/wing.bmp" || e2e_fail "recovery did not reopen the picture"
save_as "$E2E_TMP/recovered.bee"
e2e_same_bytes "$E2E_TMP/normal.bee" "$E2E_TMP/recovered.bee" || e2e_fail "the recovered data file holds
$(cat -A "$E2E_TMP/recovered.bee" 2>&1)
instead of
$(cat -A "$E2E_TMP/normal.bee")"
e2e_quit
journals_are 0 || e2e_fail "after recovering and saving, $(journals) journal(s) are left"
e2e_log "recovered wings save to the same bytes"

# 3. Discard: an empty table, and no journal once the program ends.
launch
open_picture
measure 1
kill_hard
launch
e2e_box Venalis 15
e2e_answer Venalis Tab space
journals_are 1 || e2e_fail "after Discard $(journals) journals are left instead of the program's own"
e2e_keys "$E2E_MAIN" ctrl+s
e2e_answer "Venalis Save Data File" Return
e2e_quit
journals_are 0 || e2e_fail "after Discard and a clean exit $(journals) journal(s) are left"
e2e_log "Discard leaves an empty table and no journal"

# 4. Two programs at once (the second asked for): the second asks nothing about the first
# one's work.
launch
first=$E2E_APP
first_main=$E2E_MAIN
open_picture
measure 1
E2E_APP=
E2E_RUNS=$((E2E_RUNS + 1))
(cd "$HOME" && exec "$program" --new-instance) >"$E2E_TMP/venalis-$E2E_RUNS.log" 2>&1 &
E2E_APP=$!
# Both main windows have the same title: the second is the one that is not the first.
second_main() {
    local id
    for id in $(e2e_ids '^Venalis measurements$'); do
        [ "$id" != "$first_main" ] && { E2E_MAIN=$id; return 0; }
    done
    return 1
}
e2e_until 15 second_main || e2e_fail "the second program's main window did not appear"
# Its question would come before this box: the recovery offer runs first.
e2e_keys "$E2E_MAIN" ctrl+s
e2e_answer "Venalis Save Data File" Return
e2e_no_box Venalis || e2e_fail "the second program offered the first one's journal"
journals_are 2 || e2e_fail "two programs keep $(journals) journals"
e2e_quit
journals_are 1 || e2e_fail "the second program's clean exit left $(journals) journals"
E2E_APP=$first
E2E_MAIN=$first_main
e2e_log "two programs keep their own journals"

# 5. Started again without asking for a second program: the running one takes the file named
# and the new start ends at once, with no second main window.
e2e_bmp "$E2E_TMP/other wing.bmp" 500 250
(cd "$HOME" && exec "$program" "$E2E_TMP/other wing.bmp") >"$E2E_TMP/venalis-handover.log" 2>&1 &
handover=$!
handover_ended() { ! kill -0 "$handover" 2>/dev/null; }
e2e_until 10 handover_ended || e2e_fail "a second start did not end"
wait "$handover" || e2e_fail "a second start that handed its file over ended with a failure"
e2e_window "$E2E_TMP/other wing.bmp" 15 || e2e_fail "the running program did not open the file handed over"
[ "$(e2e_ids '^Venalis measurements$' | wc -w)" -eq 1 ] || e2e_fail "a second main window appeared"
e2e_log "a second start hands its file to the running program"
kill_hard

e2e_pass "recovery journal"
