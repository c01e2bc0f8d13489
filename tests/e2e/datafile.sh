#!/usr/bin/env bash
# End to end: open a data file in the real program, save it under another name, open the
# saved file again and export it; the saved bytes, the clipboard and the workbook copy must
# be exactly what the table holds.
#
# Usage: tests/e2e/datafile.sh PATH/TO/venalis
# Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb, openbox, xdotool or xclip).
set -uo pipefail

program=${1:?usage: $0 PATH/TO/venalis}
display_number=${VENALIS_E2E_DISPLAY:-63}

for tool in Xvfb openbox xdotool xclip iconv; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

fail() {
    echo "FAIL: $*" >&2
    if [[ -n ${work:-} && -f $work/venalis.log ]]; then
        echo "--- program output" >&2
        cat "$work/venalis.log" >&2
    fi
    exit 1
}

[[ -x $program ]] || fail "no program at $program"
workbook=$(dirname "$program")/venalis.xls
[[ -f $workbook ]] || fail "no template workbook beside the program ($workbook); build all targets"

work=$(mktemp -d "${TMPDIR:-/tmp}/venalis-e2e-datafile.XXXXXX") || fail "cannot make a temporary folder"
pids=()
cleanup() {
    local pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[$i]}
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: the first free one from the number asked for.
while [[ -e /tmp/.X${display_number}-lock ]]; do
    display_number=$((display_number + 1))
    ((display_number < ${VENALIS_E2E_DISPLAY:-63} + 20)) || fail "no free X display"
done
export DISPLAY=:$display_number
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb did not start on $DISPLAY"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

# A fresh user: own settings, own temporary folder, no tmp or temp, and a desktop whose
# "open with the associated program" only writes down what it was asked to open.
mkdir -p "$work/home" "$work/config" "$work/tmp" "$work/bin" "$work/run" "$work/data"
chmod 700 "$work/run"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run TMPDIR=$work/tmp
unset TMP TEMP tmp temp XDG_CURRENT_DESKTOP QT_QPA_PLATFORMTHEME QT_QPA_PLATFORM
cat >"$work/bin/xdg-open" <<OPEN
#!/bin/sh
printf '%s\n' "\$@" >>"$work/opened.log"
OPEN
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH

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
} >"$work/data/in.bee"
{
    row 1 "12,5"
    printf '\r\n'
    row 2 $'\xe9'
    printf '\r\n'
    row 3
} >"$work/data/expected.bee"

wait_for() { # seconds, command...: true once the command succeeds
    local tries=$(($1 * 10))
    shift
    while ((tries-- > 0)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window() { [[ -n $(window "$1") ]]; }
no_window() { [[ -z $(window "$1") ]]; }
visible_windows() { xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null | sort; }

main_window() {
    local id
    id=$(window '^Venalis measurements$')
    [[ -n $id ]] || fail "the main window is not shown"
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id"
}
only_main_window() {
    local shown
    shown=$(visible_windows)
    [[ $shown == "Venalis measurements" ]] || fail "unexpected windows after $1: $(echo "$shown" | tr '\n' '|')"
}
# Answers the open or save dialog with a full path.
answer_dialog() {
    local title=$1 path=$2 id
    wait_for 10 has_window "^$title\$" || fail "no \"$title\" dialog"
    id=$(window "^$title\$")
    xdotool windowactivate --sync "$id" >/dev/null 2>&1
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 2 "$path"
    xdotool key Return
    wait_for 10 no_window "^$title\$" || fail "the \"$title\" dialog stays open"
}

"$program" >"$work/venalis.log" 2>&1 &
app=$!
pids+=($app)
wait_for 15 has_window '^Venalis measurements$' || fail "the main window did not appear"

# Open the data file.
main_window
xdotool key --clearmodifiers ctrl+shift+o
answer_dialog Open "$work/data/in.bee"
only_main_window "opening in.bee"

# Save it: the dialog proposes the opened file; the copy holds the complete rows only.
main_window
xdotool key --clearmodifiers ctrl+s
answer_dialog 'Save As' "$work/data/out.bee"
wait_for 5 test -f "$work/data/out.bee" || fail "nothing saved"
only_main_window "saving out.bee"
cmp "$work/data/expected.bee" "$work/data/out.bee" || fail "out.bee is not the table's complete rows byte for byte"

# Open the saved file again (no question: nothing unsaved) and export it.
main_window
xdotool key --clearmodifiers ctrl+shift+o
answer_dialog Open "$work/data/out.bee"
only_main_window "opening out.bee"
main_window
xdotool key --clearmodifiers ctrl+e
iconv -f ISO-8859-1 -t UTF-8 "$work/data/expected.bee" >"$work/expected-clipboard.txt"
clipboard_matches() {
    xclip -o -selection clipboard >"$work/clipboard.txt" 2>/dev/null &&
        cmp -s "$work/expected-clipboard.txt" "$work/clipboard.txt"
}
wait_for 5 clipboard_matches || {
    od -c "$work/clipboard.txt" | head -n 20 >&2
    fail "the clipboard does not hold the table's complete rows"
}
wait_for 5 test -s "$work/opened.log" || fail "the workbook copy was not handed to the desktop"
copy=$TMPDIR/venalis.xls
cmp "$workbook" "$copy" || fail "the copy in the temporary folder is not the template workbook"
grep -qx "file://$copy" "$work/opened.log" || fail "opened $(cat "$work/opened.log") instead of $copy"
only_main_window "exporting"

# Everything is saved, so the program ends without a question.
main_window
xdotool key --clearmodifiers ctrl+q
wait_for 10 bash -c "! kill -0 $app 2>/dev/null" || fail "the program did not end after Exit"
wait "$app"
status=$?
[[ $status -eq 0 ]] || fail "the program ended with status $status"

echo "PASS: saved, reopened and exported through the real program"
exit 0
