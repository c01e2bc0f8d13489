#!/bin/bash
# Without any display the program says so in one line and ends with a failure code,
# instead of aborting inside Qt.
#
# Usage: nodisplay.sh PATH/TO/venalis
set -u
. "$(dirname "$0")/lib.sh"
program=${1:?usage: nodisplay.sh PATH/TO/venalis}
[ -x "$program" ] || e2e_fail "no program at $program"
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1)
status=$?
[ "$status" -ne 0 ] || e2e_fail "exit status 0 without a display"
[ "$status" -lt 128 ] || e2e_fail "crashed with status $status"
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || e2e_fail "more than one line:
$output"
printf '%s\n' "$output" | grep -qi "display" || e2e_fail "no word of the display: $output"
e2e_pass "$output"
