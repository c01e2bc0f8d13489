#!/bin/bash
# A folder of scans in the real program: the first picture named on the command line, a wing
# clicked on it, Page Down to the next picture, a second wing, the save; the picture names
# beside the data file and in the TPS and CSV files written from the menu, and the same files
# written by --export without any display.
#
# Usage: folders.sh PATH/TO/venalis
set -u
. "$(dirname "$0")/lib.sh"
program=${1:?usage: folders.sh PATH/TO/venalis}
program=$(realpath "$program")
e2e_start

data=$E2E_TMP/data
# The natural order puts wing2 before wing10; a text file between them is no picture.
e2e_bmp "$data/wing1.bmp" 320 240 200
e2e_bmp "$data/wing2.bmp" 320 240 180
e2e_bmp "$data/wing10.bmp" 320 240 160
echo "sample 4" >"$data/notes.txt"

# The program started as the desktop starts it for a file: with the picture's name.
cat >"$E2E_TMP/bin/venalis-with-picture" <<SCRIPT
#!/bin/sh
exec "$program" "$data/wing1.bmp"
SCRIPT
chmod +x "$E2E_TMP/bin/venalis-with-picture"

wing1=(101 42 202 57 133 118 164 131 197 126 139 64 126 203)
wing2=(111 32 212 47 143 108 174 121 207 116 149 54 136 193)

e2e_run "$E2E_TMP/bin/venalis-with-picture"
e2e_window "$data/wing1.bmp" || e2e_fail "the picture named on the command line did not open"
picture=$E2E_ID
e2e_log "wing1.bmp opened from the command line"

click_points() {
    while [ $# -ge 2 ]; do
        e2e_click "$picture" "$1" "$2"
        shift 2
    done
}
click_points "${wing1[@]}"
# Page Down reaches the program from the picture window that has the focus.
e2e_activate "$picture"
e2e_keys "$picture" Next
e2e_window "$data/wing2.bmp" || e2e_fail "Page Down did not open wing2.bmp"
picture=$E2E_ID
e2e_log "Page Down opened wing2.bmp"
click_points "${wing2[@]}"

e2e_keys "$E2E_MAIN" ctrl+s
e2e_file_dialog "Save As" "$data/wings.bee"
line() { (IFS=$'\t' && printf '%s' "$*"); }
{
    line "${wing1[@]}"
    printf '\r\n'
    line "${wing2[@]}"
} >"$E2E_TMP/expected.bee"
e2e_same_bytes "$E2E_TMP/expected.bee" "$data/wings.bee" ||
    e2e_fail "wings.bee is not the table's text:
$(cat -A "$data/wings.bee" 2>&1)"
e2e_until 10 test -s "$data/wings.bee.pictures" || e2e_fail "no companion beside wings.bee"
grep -q 'wing1\.bmp' "$data/wings.bee.pictures" && grep -q 'wing2\.bmp' "$data/wings.bee.pictures" ||
    e2e_fail "the companion does not name both pictures:
$(cat "$data/wings.bee.pictures")"
e2e_log "wings.bee saved as before, its pictures beside it"

# Spreadsheet (the third menu): 1 = Export TPS file..., 2 = Export CSV file...
e2e_menu 2 1
e2e_file_dialog "Save As" "$data/menu.tps"
e2e_answer "Export TPS file" Return
e2e_menu 2 2
e2e_file_dialog "Save As" "$data/menu.csv"
e2e_answer "Export CSV file" Return
[ "$(grep -c '^LM=7$' "$data/menu.tps")" = 2 ] || e2e_fail "the TPS file does not hold two wings:
$(cat "$data/menu.tps")"
grep -qx 'IMAGE=wing1.bmp' "$data/menu.tps" && grep -qx 'IMAGE=wing2.bmp' "$data/menu.tps" ||
    e2e_fail "the TPS file does not name both pictures:
$(cat "$data/menu.tps")"
grep -q '^wing1\.bmp,1,101,42,' "$data/menu.csv" && grep -q '^wing2\.bmp,2,111,32,' "$data/menu.csv" ||
    e2e_fail "the CSV file does not name both pictures:
$(cat -A "$data/menu.csv")"
e2e_log "TPS and CSV from the menu name both pictures"

e2e_quit

# The same exports from a terminal without any display: the same bytes.
for kind in tps csv; do
    errors=$(cd "$data" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        "$program" --export "cli.$kind" wings.bee 2>&1 >/dev/null)
    status=$?
    [ "$status" -eq 0 ] || e2e_fail "--export cli.$kind ended with status $status: $errors"
    cmp -s "$data/menu.$kind" "$data/cli.$kind" || e2e_fail "--export wrote another $kind file than the menu:
$(diff "$data/menu.$kind" "$data/cli.$kind")"
done
e2e_pass "a folder measured, saved and exported with its picture names"
