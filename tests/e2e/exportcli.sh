#!/bin/bash
# `venalis --export` on a machine without any display: the file is written and the status
# is 0, or one line on standard error says what failed and the status is not 0.
#
# Usage: exportcli.sh PATH/TO/venalis
set -u
. "$(dirname "$0")/lib.sh"
program=${1:?usage: exportcli.sh PATH/TO/venalis}
[ -x "$program" ] || e2e_fail "no program at $program"
folder=$(mktemp -d "${TMPDIR:-/tmp}/venalis-exportcli.XXXXXX") || e2e_fail "cannot make a temporary folder"
trap 'rm -rf "$folder"' EXIT
run() { (cd "$folder" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --export "$@"); }

printf '1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\r\n1.5\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14' \
    >"$folder/wings.bee"

# A data file without its companion: the CSV holds both wings, pictures unknown.
errors=$(run wings.csv wings.bee 2>&1 >/dev/null)
status=$?
[ "$status" -eq 0 ] || e2e_fail "--export wings.csv ended with status $status: $errors"
[ "$(wc -l <"$folder/wings.csv")" -eq 3 ] || e2e_fail "wings.csv is not a heading and two wings:
$(cat -A "$folder/wings.csv")"
grep -q '^,2,1\.5,2,' "$folder/wings.csv" || e2e_fail "the second wing is not in wings.csv:
$(cat -A "$folder/wings.csv")"
e2e_log "CSV written without a display"

# Each failure: status not 0, one line, and nothing written.
failing() {
    local output=$1 datafile=$2 word=$3 errors status
    errors=$(run "$output" "$datafile" 2>&1 >/dev/null)
    status=$?
    [ "$status" -ne 0 ] || e2e_fail "--export $output $datafile ended with status 0"
    [ "$status" -lt 128 ] || e2e_fail "--export $output $datafile crashed with status $status"
    [ "$(printf '%s\n' "$errors" | wc -l)" -eq 1 ] || e2e_fail "more than one line for $output $datafile:
$errors"
    printf '%s\n' "$errors" | grep -qi "$word" || e2e_fail "no word of \"$word\" for $output $datafile: $errors"
    [ ! -e "$folder/$output" ] || e2e_fail "$output was written although the export failed"
    e2e_log "$output from $datafile: $errors"
}
# TPS needs each picture's height: without a companion, no wing can go in.
failing wings.tps wings.bee picture
failing other.tps missing.bee missing.bee
failing wings.txt wings.bee tps
e2e_pass "--export without a display"
