#!/bin/bash
# Follow the next junction in the real program: four wings of one picture measured at 400%,
# once with the view left alone and once following. The script acts as a user would: it
# looks for the next junction in the picture window (each junction is a dot of its own
# colour), and only when it is not in view it scrolls there with a click in the navigation
# window. Prints the scroll and zoom actions each way needs; both data files must hold the
# exact pixels. With VENALIS_E2E_SHOTS set to a folder, leaves a screen of each run there.
#
# Usage: follow.sh PATH/TO/venalis
set -u
. "$(dirname "$0")/lib.sh"
program=${1:?usage: follow.sh PATH/TO/venalis}
e2e_need convert import
e2e_start

width=1600
height=1200
# The guide's drawing, 2.5 times, with a few pixels of each wing's own.
ax=(94 260 165 186 202 166 162)
ay=(26 36 65 76 75 38 104)
origins=("60 80" "860 60" "80 640" "840 660")
jitter=(0 2 -3 1 -2 3 -1 2 0 -2 3 -3 1 0)
draw=()
expected=""
for w in 0 1 2 3; do
    read -r ox oy <<<"${origins[$w]}"
    line=""
    for j in 0 1 2 3 4 5 6; do
        x=$((ox + ax[j] * 5 / 2 + jitter[(j + 3 * w) % 14]))
        y=$((oy + ay[j] * 5 / 2 + jitter[(2 * j + w) % 14]))
        draw+=(-fill "rgb($((30 + 40 * w)),$((20 + 30 * j)),250)" -draw "point $x,$y")
        line+="$x"$'\t'"$y"$'\t'
    done
    expected+="${line%$'\t'}"$'\r\n'
done
convert -size ${width}x${height} "xc:rgb(240,232,214)" "${draw[@]}" "BMP3:$E2E_TMP/wings.bmp" \
    || e2e_fail "cannot draw the picture"
printf '%s' "${expected%$'\r\n'}" >"$E2E_TMP/expected.bee"

# Where the dot of junction j of wing w shows in the picture window: DOT holds "x y" of its
# middle; false when it is not in view.
find_dot() {
    local colour="rgb($((30 + 40 * $1)),$((20 + 30 * $2)),250)" found
    DOT=
    import -window "$wing" "$E2E_TMP/shot.png" 2>/dev/null || return 1
    found=$(convert "$E2E_TMP/shot.png" -alpha off -fill black +opaque "$colour" -fill white -opaque "$colour" \
        -format '%[fx:maxima.r]' info: 2>/dev/null)
    [ "$found" = "1" ] || return 1
    DOT=$(convert "$E2E_TMP/shot.png" -alpha off -fill black +opaque "$colour" -fill white -opaque "$colour" \
        -trim -format '%[fx:floor(page.x + w / 2)] %[fx:floor(page.y + h / 2)]' info: 2>/dev/null)
    [ -n "$DOT" ]
}

# Screens for a person to look at, when VENALIS_E2E_SHOTS names a folder.
shot() { [ -n "${VENALIS_E2E_SHOTS:-}" ] && import -window root "$VENALIS_E2E_SHOTS/follow-$1.png" 2>/dev/null; true; }

ACTIONS=0
measure() { # follow: 0 or 1; sets ACTIONS, the scroll and zoom actions the script needed
    local follow=$1 w j x y nw nh WIDTH HEIGHT
    ACTIONS=0
    # Each run starts as a new user: no choice of the other run remembered.
    mkdir -p "$E2E_TMP/config-$follow"
    e2e_run "$program" XDG_CONFIG_HOME="$E2E_TMP/config-$follow"
    e2e_keys "$E2E_MAIN" ctrl+o
    e2e_file_dialog Open "$E2E_TMP/wings.bmp"
    e2e_window "$E2E_TMP/wings.bmp" || e2e_fail "the wing picture window did not appear"
    wing=$E2E_ID
    [ "$follow" = 1 ] && e2e_menu 4 5 # View, Follow the next junction
    # The marks drawn over the picture could hide part of a dot from the script's eyes (not
    # from a person's): View, Show placed junctions, off.
    e2e_menu 4 4
    e2e_menu 3 2 # Window, Show navigation window
    e2e_window Navigation || e2e_fail "the navigation window did not appear"
    navi=$E2E_ID
    e2e_keys "$E2E_MAIN" ctrl+equal ctrl+equal ctrl+equal ctrl+equal
    ACTIONS=4
    e2e_window "$E2E_TMP/wings.bmp (400%)" || e2e_fail "the title shows $(e2e_title "$wing") after zooming in"
    eval "$(xdotool getwindowgeometry --shell "$navi" | grep -E '^(WIDTH|HEIGHT)=')"
    nw=$WIDTH
    nh=$HEIGHT
    for w in 0 1 2 3; do
        read -r ox oy <<<"${origins[$w]}"
        for j in 0 1 2 3 4 5 6; do
            if ! e2e_until 1 find_dot "$w" "$j"; then
                # Not in view: one click in the navigation window centres it.
                x=$((ox + ax[j] * 5 / 2))
                y=$((oy + ay[j] * 5 / 2))
                e2e_click "$navi" $((x * nw / width)) $((y * nh / height))
                ACTIONS=$((ACTIONS + 1))
                e2e_until 5 find_dot "$w" "$j" || e2e_fail "junction $j of wing $w is not in view after scrolling to it"
            fi
            read -r x y <<<"$DOT"
            e2e_click "$wing" "$x" "$y"
            [ "$w$j" = 12 ] && shot "$follow"
        done
    done
    e2e_keys "$E2E_MAIN" ctrl+s
    e2e_file_dialog "Save As" "$E2E_TMP/measured-$follow.bee"
    e2e_same_bytes "$E2E_TMP/expected.bee" "$E2E_TMP/measured-$follow.bee" || e2e_fail "with follow $follow the data file holds
$(cat -A "$E2E_TMP/measured-$follow.bee" 2>&1)
instead of
$(cat -A "$E2E_TMP/expected.bee")"
    e2e_quit
}

measure 0
off=$ACTIONS
e2e_log "Follow off: $off scroll and zoom actions for four wings at 400%"
measure 1
on=$ACTIONS
e2e_log "Follow on: $on scroll and zoom actions for four wings at 400%"
[ "$on" -lt "$off" ] || e2e_fail "following needs $on actions, not fewer than $off without"
e2e_pass "Follow the next junction: $on actions against $off, every press exact"
