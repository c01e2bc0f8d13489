#!/bin/bash
# Without any display the program says so in one line and ends with a failure code,
# instead of aborting inside Qt.
set -u
program=${1:?usage: nodisplay.sh PROGRAM}
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1)
status=$?
[ "$status" -ne 0 ] || { echo "FAIL: exit status 0 without a display"; exit 1; }
[ "$status" -lt 128 ] || { echo "FAIL: crashed with status $status"; exit 1; }
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || { echo "FAIL: more than one line:"; echo "$output"; exit 1; }
printf '%s\n' "$output" | grep -qi "display" || { echo "FAIL: no word of the display: $output"; exit 1; }
echo "PASS: $output"
