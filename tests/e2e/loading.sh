#!/bin/bash
# A large scan loads while the program keeps answering: the picture window's title says it is
# loading, the main window moves and its menu opens meanwhile, Escape gives the load up (the
# picture window goes back out of sight, nothing opened), and the next open brings it in whole.
#
# Usage: loading.sh PATH/TO/venalis PATH/TO/makescan
set -u
. "$(dirname "$0")/lib.sh"
program=${1:?usage: loading.sh PATH/TO/venalis PATH/TO/makescan}
makescan=${2:?usage: loading.sh PATH/TO/venalis PATH/TO/makescan}
e2e_start
scan=$E2E_TMP/data/big.jpg
# A hundred and twenty megapixels of grain, in full-resolution colour: seconds of decoding
# even on a fast machine.
"$makescan" 14000 9000 "$scan" || e2e_fail "cannot make the scan"

# The picture window while it loads: its id in E2E_ID.
loading_window() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Loading big\.jpg\.\.\.' 2>/dev/null); do
        E2E_ID=$id
        return 0
    done
    return 1
}
still_loading() { case "$(e2e_title "$wing")" in "Loading big.jpg..."*) return 0 ;; esac; return 1; }

e2e_run "$program"
e2e_keys "$E2E_MAIN" ctrl+o
e2e_file_dialog Open "$scan"
e2e_until 20 loading_window || e2e_fail "no picture window says the scan is loading"
wing=$E2E_ID
e2e_log "picture window titled \"$(e2e_title "$wing")\""

# Its File menu opens, and Escape closes the menu without giving up the load.
e2e_keys "$E2E_MAIN" alt Down
e2e_until 10 e2e_popup_open || e2e_fail "the File menu did not open while the picture loads"
still_loading || e2e_fail "the load ended before the menu had opened: make the scan larger"
xdotool key Escape
e2e_until 10 e2e_no_popup || e2e_fail "the menu did not close"
still_loading || e2e_fail "Escape in the menu gave up the load, or it ended: make the scan larger (picture window: $(e2e_title "$wing"))"
e2e_log "File menu opened and closed while loading"

# The main window moves while the picture loads (the window manager moves it; the menu below
# is what shows that the program itself answers).
main_was=$(xdotool getwindowgeometry "$E2E_MAIN" | grep Position)
main_moved() { [ "$(xdotool getwindowgeometry "$E2E_MAIN" | grep Position)" != "$main_was" ]; }
xdotool windowmove --sync "$E2E_MAIN" 300 200
e2e_until 10 main_moved || e2e_fail "the main window did not move while the picture loads"
still_loading || e2e_fail "the load ended before the main window had moved: make the scan larger"
e2e_log "main window moved while loading"

# Escape in the main window gives the load up: the picture window was not on screen before.
e2e_keys "$E2E_MAIN" Escape
e2e_gone "$wing" 20 || e2e_fail "Escape did not give up the load"
e2e_only_windows "Venalis measurements"
e2e_log "Escape gave the load up"

# Opened again and left alone, the scan comes in whole.
e2e_keys "$E2E_MAIN" ctrl+o
e2e_file_dialog Open "$scan"
e2e_window "$scan" 120 || e2e_fail "the scan did not finish loading"
e2e_log "picture window titled $scan once whole"
e2e_quit
e2e_pass "a large scan loads while the program answers"
