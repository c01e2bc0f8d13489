#!/bin/bash
# `venalis --check` on a machine without any display: CSV on standard output and status 0
# whatever the wings are like; status 2 and one line on standard error for a file it cannot
# read.
#
# Usage: checkcli.sh PATH/TO/venalis
set -u
. "$(dirname "$0")/lib.sh"
program=${1:?usage: checkcli.sh PATH/TO/venalis}
[ -x "$program" ] || e2e_fail "no program at $program"
folder=$(mktemp -d "${TMPDIR:-/tmp}/venalis-checkcli.XXXXXX") || e2e_fail "cannot make a temporary folder"
trap 'rm -rf "$folder"' EXIT
run() { (cd "$folder" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --check "$@"); }

# Six wings of one shape at different places and sizes, the fourth with C and D exchanged,
# and a seventh line that stops after junction B.
wing() { # scale dx dy order...
    local scale=$1 dx=$2 dy=$3 line="" sep=""
    shift 3
    local -A x=([A]=94 [B]=260 [C]=165 [D]=186 [E]=202 [F]=166 [G]=162)
    local -A y=([A]=26 [B]=36 [C]=65 [D]=76 [E]=75 [F]=38 [G]=104)
    for j in "$@"; do
        line+="$sep$((x[$j] * scale + dx))"$'\t'"$((y[$j] * scale + dy))"
        sep=$'\t'
    done
    printf '%s' "$line"
}
{
    wing 4 10 20 A B C D E F G; printf '\r\n'
    wing 5 0 0 A B C D E F G; printf '\r\n'
    wing 4 300 7 A B C D E F G; printf '\r\n'
    wing 4 12 30 A B D C E F G; printf '\r\n'
    wing 6 40 40 A B C D E F G; printf '\r\n'
    wing 4 1 1 A B C D E F G; printf '\r\n'
    wing 4 1 1 A B
} >"$folder/wings.bee"

output=$(run wings.bee 2>"$folder/errors")
status=$?
[ "$status" -eq 0 ] || e2e_fail "--check wings.bee ended with status $status: $(cat "$folder/errors")"
[ ! -s "$folder/errors" ] || e2e_fail "--check wrote to standard error: $(cat "$folder/errors")"
printf '%s' "$output" | head -1 | cat -A | grep -qx 'wing,status,distance,centroid_size_px,centroid_size_mm,junctions^M\$' \
    || e2e_fail "the header is not the CSV header with CR LF: $(printf '%s' "$output" | head -1 | cat -A)"
[ "$(printf '%s\n' "$output" | wc -l)" -eq 8 ] || e2e_fail "not a header and seven wings:
$output"
printf '%s\n' "$output" | grep -q '^4,swapped,[0-9.]*,[0-9.]*,,C D.$' || e2e_fail "wing 4 is not C D swapped:
$output"
printf '%s\n' "$output" | grep -q '^7,incomplete,,,,.$' || e2e_fail "wing 7 is not incomplete:
$output"
[ "$(printf '%s\n' "$output" | grep -c ',ok,')" -eq 5 ] || e2e_fail "the five good wings are not ok:
$output"
e2e_log "CSV of seven wings without a display"

errors=$(run missing.bee 2>&1 >/dev/null)
status=$?
[ "$status" -eq 2 ] || e2e_fail "--check missing.bee ended with status $status"
[ "$(printf '%s\n' "$errors" | wc -l)" -eq 1 ] || e2e_fail "more than one line for missing.bee: $errors"
printf '%s\n' "$errors" | grep -q 'missing.bee' || e2e_fail "the message does not name missing.bee: $errors"
e2e_log "missing.bee: $errors"
e2e_pass "--check without a display"
