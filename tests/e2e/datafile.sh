#!/bin/bash
# Data files in the real program: open a file written elsewhere (a decimal comma, a
# single-byte letter, an incomplete last wing), save it under another name, open the saved
# file again and export it; the saved bytes, the clipboard and the workbook copy must be
# exactly what the table holds. Then a file with too many values on a line: one report, and
# the first fourteen values are kept.
#
# Usage: datafile.sh PATH/TO/venalis
set -u
. "$(dirname "$0")/lib.sh"
program=${1:?usage: datafile.sh PATH/TO/venalis}
e2e_need xclip iconv
e2e_start
e2e_stub_opener
workbook=$(dirname "$program")/venalis.xls
[ -f "$workbook" ] || e2e_fail "no template workbook beside the program ($workbook); build all targets"
data=$E2E_TMP/data

# Three complete wings (one with a decimal comma, one with a single-byte letter) and an
# incomplete fourth, which saving and export leave out.
row() { # row number, then values that replace its first ones
    local r=$1 c values=()
    shift
    for c in $(seq 1 14); do values+=("$r$(printf %02d "$c")"); done
    values=("$@" "${values[@]:$#}")
    (IFS=$'\t' && printf '%s' "${values[*]}")
}
{
    row 1 "12,5"
    printf '\r\n'
    row 2 $'\xe9'
    printf '\r\n'
    row 3
    printf '\r\n'
    printf '401\t402\t403\t404\t405\t406\t407\t408\t409\t410'
} >"$data/in.bee"
{
    row 1 "12,5"
    printf '\r\n'
    row 2 $'\xe9'
    printf '\r\n'
    row 3
} >"$E2E_TMP/expected.bee"

e2e_run "$program"

e2e_keys "$E2E_MAIN" ctrl+shift+o
e2e_file_dialog Open "$data/in.bee"
# Line 4 is short: the program says it will be left out of a save.
e2e_answer Venalis Return
e2e_only_windows "Venalis measurements"
e2e_log "opened in.bee"

# Save it: the dialog proposes the opened file; the copy holds the complete rows only.
e2e_keys "$E2E_MAIN" ctrl+s
e2e_file_dialog "Save As" "$data/out.bee"
e2e_answer "Venalis Save Data File" Return # wing 4 is incomplete and was not saved
e2e_same_bytes "$E2E_TMP/expected.bee" "$data/out.bee" ||
    e2e_fail "out.bee is not the table's complete rows byte for byte:
$(cat -A "$data/out.bee" 2>&1)"
e2e_only_windows "Venalis measurements"
e2e_log "saved the complete rows to out.bee"

# Open the saved file again (the incomplete wing is in no file: OK lets it go) and export it.
e2e_keys "$E2E_MAIN" ctrl+shift+o
e2e_answer Venalis shift+Tab space
e2e_file_dialog Open "$data/out.bee"
e2e_only_windows "Venalis measurements"
e2e_keys "$E2E_MAIN" ctrl+e
iconv -f ISO-8859-1 -t UTF-8 "$E2E_TMP/expected.bee" >"$E2E_TMP/expected-clipboard.txt"
clipboard_matches() {
    xclip -o -selection clipboard >"$E2E_TMP/clipboard.txt" 2>/dev/null &&
        cmp -s "$E2E_TMP/expected-clipboard.txt" "$E2E_TMP/clipboard.txt"
}
e2e_until 10 clipboard_matches || e2e_fail "the clipboard does not hold the table's complete rows:
$(od -c "$E2E_TMP/clipboard.txt" | head -n 20)"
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
e2e_log "exported: clipboard and workbook copy"

# A desktop with no program for .xls files: the opener says so only when it ends, and a box
# follows (what it says is checked by the unit tests).
cat >"$E2E_TMP/bin/xdg-open" <<'OPEN'
#!/bin/sh
echo "xdg-open: no method available for opening '$1'" >&2
exit 3
OPEN
e2e_keys "$E2E_MAIN" ctrl+e
e2e_answer Venalis Return
e2e_stub_opener
e2e_log "no program for the workbook: a box says so"

# Sixteen values on a line: the two beyond the last column are reported once and dropped.
{
    printf '1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16\r\n'
    row 2
} >"$data/wide.bee"
{
    printf '1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\r\n'
    row 2
} >"$E2E_TMP/expected-wide.bee"
e2e_keys "$E2E_MAIN" ctrl+shift+o
e2e_file_dialog Open "$data/wide.bee"
e2e_answer "Subscript out of range" Return
e2e_only_windows "Venalis measurements"
e2e_keys "$E2E_MAIN" ctrl+s
e2e_file_dialog "Save As" "$data/narrow.bee"
e2e_same_bytes "$E2E_TMP/expected-wide.bee" "$data/narrow.bee" ||
    e2e_fail "a line of sixteen values did not keep its first fourteen:
$(cat -A "$data/narrow.bee" 2>&1)"
e2e_log "sixteen values on a line: one report, fourteen kept"

# Everything is saved, so the program ends without a question.
e2e_quit
e2e_pass "saved, reopened and exported through the real program"
