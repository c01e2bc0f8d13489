#!/bin/bash
# Starts the real program on an empty settings folder: the splash hands over to the main
# window, which is closed through the window manager and stores where it was; a second start
# writes nothing and puts the window back where it was left.
#
# Usage: smoke.sh PATH/TO/venalis
set -u
. "$(dirname "$0")/lib.sh"
program=${1:?usage: smoke.sh PATH/TO/venalis}
e2e_start

e2e_run "$program"
[ "$(e2e_setting frmdatawidth)" = 12160 ] || e2e_fail "first-start width: '$(e2e_setting frmdatawidth)'"
[ "$(e2e_setting guideontop)" = false ] || e2e_fail "first-start guideontop: '$(e2e_setting guideontop)'"
e2e_log "the first start wrote the default layout"

# Move the window somewhere else; closing must store the new place. The window manager tells
# the program of the move before windowmove returns, so the close comes after it.
xdotool windowmove --sync "$E2E_MAIN" 300 200
e2e_keys "$E2E_MAIN" alt+F4
e2e_wait_exit 10

left=$(e2e_setting frmdataleft)
top=$(e2e_setting frmdatatop)
# The window manager places the frame round the moved window: allow for its border.
near() { [ -n "$1" ] && [ $(($1 > $2 ? $1 - $2 : $2 - $1)) -le 450 ]; }
near "$left" 4500 || e2e_fail "stored left is '$left', expected about 4500 (300 pixels)"
near "$top" 3000 || e2e_fail "stored top is '$top', expected about 3000 (200 pixels)"
[ $((left % 15)) = 0 ] || e2e_fail "stored left $left is not whole pixels"
[ "$(e2e_setting guideontop)" = False ] || e2e_fail "guideontop not written at close"
e2e_log "closing stored the moved window's place"

# A second start writes nothing at start and opens where the window was left.
before=$(md5sum <"$XDG_CONFIG_HOME/Venalis/Venalis.ini")
e2e_run "$program"
[ "$(md5sum <"$XDG_CONFIG_HOME/Venalis/Venalis.ini")" = "$before" ] || e2e_fail "the second start wrote settings"

# Closing again without touching the window stores the same layout: the frame the window
# manager adds must not make the window creep or grow from one start to the next.
layout() { echo "$(e2e_setting frmdatatop) $(e2e_setting frmdataleft) $(e2e_setting frmdatawidth) $(e2e_setting frmdataheight)"; }
first=$(layout)
e2e_keys "$E2E_MAIN" alt+F4
e2e_wait_exit 10
[ "$(layout)" = "$first" ] || e2e_fail "layout moved from '$first' to '$(layout)' without the user touching it"
e2e_log "a second start and close leave the layout as it was"
e2e_pass "smoke"
