#!/bin/bash
# The windows across two starts of the real program: the places and sizes the user gave the
# main, picture, guide and navigation windows, and the two "always on top" choices, come back
# at the next start (the pinned windows above the others, as the window manager sees them).
# Then minimising the main window with the guide shown minimises the guide and the other
# companions, and restoring the main window restores them.
#
# Usage: windows.sh PATH/TO/venalis
set -u
. "$(dirname "$0")/lib.sh"
program=${1:?usage: windows.sh PATH/TO/venalis}
e2e_start
picture=$E2E_TMP/data/wing.bmp
e2e_bmp "$picture" 900 500
guide_title="Guide - Next point to select"

# The Window menu: 0 "Show guide", 1 "Guide always on top", 2 "Show navigation window",
# 3 "Navigation always on top".
window_menu() { e2e_menu 3 "$1"; }
# geometry ID: "x y width height" of the window's client area on the screen.
geometry() {
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    echo "${X:-} ${Y:-} ${WIDTH:-} ${HEIGHT:-}"
}
geometry_is() { [ "$(geometry "$1")" = "$2" ]; }
# place ID X Y WIDTH HEIGHT: moves and sizes the window as the user would with the mouse, and
# waits until the window manager has done it.
place() {
    local id=$1 x=$2 y=$3 w=$4 h=$5
    xdotool windowsize --sync "$id" "$w" "$h"
    xdotool windowmove --sync "$id" "$x" "$y"
    e2e_until 10 geometry_is_size "$id" "$w $h" || e2e_fail "window $id did not take the size $w x $h: $(geometry "$id")"
}
geometry_is_size() { [ "$(geometry "$1" | cut -d' ' -f3-)" = "$2" ]; }
open_picture() {
    e2e_keys "$E2E_MAIN" ctrl+o
    e2e_file_dialog Open "$picture"
    e2e_window "$picture" || e2e_fail "no picture window"
    wing=$E2E_ID
}
show_guide() {
    window_menu 0
    e2e_window "$guide_title" || e2e_fail "Show guide did not show the guide"
    guide=$E2E_ID
}
show_navigation() {
    window_menu 2
    e2e_window Navigation || e2e_fail "Show navigation window did not show it"
    navi=$E2E_ID
}
above() { e2e_has_state "$1" _NET_WM_STATE_ABOVE; }
not_above() { e2e_lacks_state "$1" _NET_WM_STATE_ABOVE; }

# First start: show everything, pin both companions, and put every window somewhere new.
e2e_run "$program"
open_picture
show_guide
show_navigation
not_above "$guide" && not_above "$navi" || e2e_fail "a companion is pinned on the first start"
window_menu 1
e2e_until 10 above "$guide" || e2e_fail "Guide always on top did not pin the guide"
window_menu 3
e2e_until 10 above "$navi" || e2e_fail "Navigation always on top did not pin the navigation window"
e2e_log "both companions pinned from the Window menu"

place "$E2E_MAIN" 40 60 720 420
place "$wing" 60 540 800 300
xdotool windowmove --sync "$guide" 1100 620
# The navigation window keeps the picture's shape: its height follows the width given.
xdotool windowsize --sync "$navi" 420 300
xdotool windowmove --sync "$navi" 900 80
picture_shaped() {
    local width height
    read -r _ _ width height <<<"$(geometry "$navi")"
    [ "$width" = 420 ] && [ $((height * 900 - 420 * 500)) -le 900 ] && [ $((height * 900 - 420 * 500)) -ge -900 ]
}
e2e_until 10 picture_shaped || e2e_fail "the navigation window did not take the picture's shape: $(geometry "$navi")"
main_was=$(geometry "$E2E_MAIN")
wing_was=$(geometry "$wing")
guide_was=$(geometry "$guide")
navi_was=$(geometry "$navi")
e2e_quit
[ "$(e2e_setting guideontop)" = True ] && [ "$(e2e_setting navitop)" = True ] ||
    e2e_fail "stored guideontop '$(e2e_setting guideontop)', navitop '$(e2e_setting navitop)'"
e2e_log "first start: layouts and pins stored"

# Second start: every window where it was left, both companions still pinned.
e2e_run "$program"
e2e_until 10 geometry_is "$E2E_MAIN" "$main_was" ||
    e2e_fail "main window at $(geometry "$E2E_MAIN"), left at $main_was"
open_picture
e2e_until 10 geometry_is "$wing" "$wing_was" || e2e_fail "picture window at $(geometry "$wing"), left at $wing_was"
show_guide
e2e_until 10 geometry_is "$guide" "$guide_was" || e2e_fail "guide at $(geometry "$guide"), left at $guide_was"
e2e_until 10 above "$guide" || e2e_fail "the guide is no longer pinned"
show_navigation
e2e_until 10 geometry_is "$navi" "$navi_was" || e2e_fail "navigation at $(geometry "$navi"), left at $navi_was"
e2e_until 10 above "$navi" || e2e_fail "the navigation window is no longer pinned"
e2e_log "second start: every window where it was left, both companions pinned"

# Unpinning the guide takes it out of the band of windows above; it stays where it is.
window_menu 1
e2e_until 10 not_above "$guide" || e2e_fail "Guide always on top did not unpin the guide"
geometry_is "$guide" "$guide_was" || e2e_fail "unpinning moved the guide to $(geometry "$guide")"

# Minimising the main window minimises its companions; restoring it (here through the window
# manager, as from a task bar) restores them too: they have no task-bar entry of their own.
xdotool windowminimize --sync "$E2E_MAIN"
all_iconic() { e2e_iconic "$E2E_MAIN" && e2e_iconic "$guide" && e2e_iconic "$wing" && e2e_iconic "$navi"; }
e2e_until 10 all_iconic || e2e_fail "after minimising: main $(e2e_net_state "$E2E_MAIN"); guide $(e2e_net_state "$guide"); picture $(e2e_net_state "$wing"); navigation $(e2e_net_state "$navi")"
e2e_activate "$E2E_MAIN"
e2e_until 10 e2e_normal "$E2E_MAIN" || e2e_fail "the main window was not restored: $(e2e_net_state "$E2E_MAIN")"
# A round trip through the program (a box it shows and the user closes) before looking
# again: whatever restoring set off has happened by then.
for id in "$guide" "$wing" "$navi"; do
    e2e_until 10 e2e_normal "$id" || e2e_fail "$(e2e_title "$id") stayed minimised: $(e2e_net_state "$id")"
done
e2e_keys "$E2E_MAIN" ctrl+s
e2e_answer "Venalis Save Data File" Return
e2e_log "minimised with the main window, and restored with it"

e2e_quit
[ "$(e2e_setting guideontop)" = False ] && [ "$(e2e_setting navitop)" = True ] ||
    e2e_fail "stored guideontop '$(e2e_setting guideontop)', navitop '$(e2e_setting navitop)'"
e2e_pass "layouts and pins across two starts; companions minimised and restored with the main window"
