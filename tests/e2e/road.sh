#!/bin/bash
# The road a user takes from picture to file, in the real program: open a scan, click two
# wings, save under the proposed name, quit without a question; start again, open the file,
# save it under another name (the same bytes), export (the clipboard holds the table, the
# workbook copy goes to the spreadsheet program) and quit, again without a question.
#
# Usage: road.sh PATH/TO/venalis
set -u
. "$(dirname "$0")/lib.sh"
program=${1:?usage: road.sh PATH/TO/venalis}
e2e_need convert xclip
e2e_start
e2e_stub_opener
workbook=$(dirname "$program")/venalis.xls
[ -f "$workbook" ] || e2e_fail "no template workbook beside the program ($workbook); build all targets"

data=$E2E_TMP/data
scan=$data/wing07.jpg
convert -size 1200x900 gradient:'#f4f4f4-#b0b0b0' -quality 90 "$scan" || e2e_fail "cannot make the scan"

# Junctions A to G of two wings, in picture pixels; the window shows the picture from its
# top-left corner, one screen pixel per picture pixel.
wing1=(101 42 402 57 233 118 264 131 297 126 239 64 226 203)
wing2=(512 36 811 48 644 113 676 127 705 121 650 58 637 197)
line() { (IFS=$'\t' && printf '%s' "$*"); }
{
    line "${wing1[@]}"
    printf '\r\n'
    line "${wing2[@]}"
} >"$E2E_TMP/expected.bee"

e2e_run "$program"
e2e_keys "$E2E_MAIN" ctrl+o
e2e_file_dialog Open "$scan"
e2e_window "$scan" || e2e_fail "no picture window titled $scan"
wing=$E2E_ID
e2e_log "the picture window shows $scan"

# click_points X Y X Y...: presses the picture at each point in turn.
click_points() {
    while [ $# -ge 2 ]; do
        e2e_click "$wing" "$1" "$2"
        shift 2
    done
}
click_points "${wing1[@]}"
click_points "${wing2[@]}"

# Save: the dialog proposes the picture's name with ".bee"; taking it is one key.
e2e_keys "$E2E_MAIN" ctrl+s
e2e_box "Save As"
e2e_keys "$E2E_ID" Return
e2e_gone "$E2E_ID" || e2e_fail "the save dialog did not take the proposed name"
e2e_same_bytes "$E2E_TMP/expected.bee" "$data/wing07.bee" ||
    e2e_fail "wing07.bee does not hold the two wings:
$(cat -A "$data/wing07.bee" 2>&1)"
e2e_log "two wings saved under the proposed name wing07.bee"

# Saved: Exit asks nothing.
e2e_quit
e2e_log "quit without a question"

e2e_run "$program"
e2e_keys "$E2E_MAIN" ctrl+shift+o
e2e_file_dialog Open "$data/wing07.bee"
e2e_only_windows "Venalis measurements"
e2e_keys "$E2E_MAIN" ctrl+s
e2e_file_dialog "Save As" "$data/again.bee"
e2e_same_bytes "$E2E_TMP/expected.bee" "$data/again.bee" ||
    e2e_fail "the table read from wing07.bee saves as something else:
$(cat -A "$data/again.bee" 2>&1)"
e2e_log "the opened file saves again byte for byte"

e2e_keys "$E2E_MAIN" ctrl+e
clipboard_holds_table() {
    xclip -o -selection clipboard >"$E2E_TMP/clipboard.txt" 2>/dev/null &&
        cmp -s "$E2E_TMP/expected.bee" "$E2E_TMP/clipboard.txt"
}
e2e_until 10 clipboard_holds_table || e2e_fail "the clipboard does not hold the table:
$(cat -A "$E2E_TMP/clipboard.txt")"
# The copy lies in a folder of the program's own inside the temporary folder.
copy=
opened() {
    copy=$(sed -n "s|^file://\($TMPDIR/venalis-[^/]*/venalis.xls\)\$|\1|p" "$E2E_TMP/opened.log" 2>/dev/null | tail -n 1)
    [ -n "$copy" ]
}
e2e_until 10 opened || e2e_fail "the workbook copy was not handed to the desktop: $(cat "$E2E_TMP/opened.log" 2>&1)"
[ "$(stat -c %a "$(dirname "$copy")")" = 700 ] || e2e_fail "the copy's folder is open to others"
cmp -s "$workbook" "$copy" || e2e_fail "the copy in the temporary folder is not the template workbook"
e2e_only_windows "Venalis measurements"
e2e_log "export: the clipboard holds the table and the workbook copy was opened"

# Opened and exported, nothing changed: Exit asks nothing.
e2e_quit
e2e_pass "picture to file and back"
