#!/bin/bash
# Without any display the program says so in one line and ends with a failure code,
# instead of aborting inside Qt; --help and --version answer without one.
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

# Help and the version need no display: standard output, status 0.
for option in --help --version; do
    answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$option" 2>/dev/null)
    status=$?
    [ "$status" -eq 0 ] || e2e_fail "$option ended with status $status without a display"
    [ -n "$answer" ] || e2e_fail "$option printed nothing on standard output"
done
printf '%s\n' "$answer" | grep -qx 'venalis [0-9]*\.[0-9]*\.[0-9]*' || e2e_fail "--version said: $answer"
e2e_pass "$output"
