#!/bin/bash
# Starts the real program on an empty settings folder: the splash hands over to the main
# window, which is closed through the window manager and stores where it was.
set -u
. "$(dirname "$0")/lib.sh"
program=${1:?usage: smoke.sh PROGRAM}
e2e_start

e2e_run "$program"
main=$(e2e_window "Venalis measurements" 10) || e2e_fail "the main window did not appear"
[ "$(e2e_setting frmdatawidth)" = 12160 ] || e2e_fail "first-start width: '$(e2e_setting frmdatawidth)'"
[ "$(e2e_setting guideontop)" = false ] || e2e_fail "first-start guideontop: '$(e2e_setting guideontop)'"

# Move the window somewhere else; closing must store the new place.
xdotool windowmove --sync "$main" 300 200
sleep 0.3
xdotool windowactivate --sync "$main" key --clearmodifiers alt+F4
e2e_wait_exit 10 || e2e_fail "the program did not end after its window was closed"

left=$(e2e_setting frmdataleft)
top=$(e2e_setting frmdatatop)
# The window manager places the frame round the moved window: allow for its border.
near() { [ -n "$1" ] && [ $(( $1 > $2 ? $1 - $2 : $2 - $1 )) -le 450 ]; }
near "$left" 4500 || e2e_fail "stored left is '$left', expected about 4500 (300 pixels)"
near "$top" 3000 || e2e_fail "stored top is '$top', expected about 3000 (200 pixels)"
[ $(( left % 15 )) = 0 ] || e2e_fail "stored left $left is not whole pixels"
[ "$(e2e_setting guideontop)" = False ] || e2e_fail "guideontop not written at close"

# A second start writes nothing at start and opens where the window was left.
before=$(md5sum <"$XDG_CONFIG_HOME/Venalis/Venalis.ini")
e2e_run "$program"
main=$(e2e_window "Venalis measurements" 10) || e2e_fail "the main window did not appear again"
[ "$(md5sum <"$XDG_CONFIG_HOME/Venalis/Venalis.ini")" = "$before" ] || e2e_fail "the second start wrote settings"

# Closing again without touching the window stores the same layout: the frame the window
# manager adds must not make the window creep or grow from one start to the next.
layout() { echo "$(e2e_setting frmdatatop) $(e2e_setting frmdataleft) $(e2e_setting frmdatawidth) $(e2e_setting frmdataheight)"; }
first=$(layout)
sleep 0.3
xdotool windowactivate --sync "$main" key --clearmodifiers alt+F4
e2e_wait_exit 10 || e2e_fail "the program did not end the second time"
[ "$(layout)" = "$first" ] || e2e_fail "layout moved from '$first' to '$(layout)' without the user touching it"
echo "PASS: smoke"
