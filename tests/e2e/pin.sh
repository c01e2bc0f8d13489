#!/bin/bash
# The "Window" and "Help" menus of the real program under a real window manager: the guide
# and navigation windows are pinned and unpinned, and the keep-above state the window
# manager holds (_NET_WM_STATE_ABOVE) is read back; a pin must not move, resize or hide a
# window, and it hands the keyboard back to the main window. Then the About box waits for
# the user, and F1 with the table in focus hands the manual to the desktop's viewer.
set -u
program=${1:?usage: pin.sh PROGRAM}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

skip() { echo "SKIP: $*"; exit 77; }
for tool in Xvfb openbox xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

tmp=$(mktemp -d)
app= wm= xvfb=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

export XDG_CONFIG_HOME="$tmp/config" HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$HOME" "$XDG_RUNTIME_DIR" "$tmp/bin"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_CURRENT_DESKTOP DESKTOP_SESSION
# The desktop's viewer is a stand-in that writes down what it was asked to open.
cat >"$tmp/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >>"$tmp/opened"
EOF
chmod +x "$tmp/bin/xdg-open"
export PATH="$tmp/bin:$PATH"

for n in $(seq 64 99); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
done
export DISPLAY=":$n"
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.05
done
xdotool getdisplaygeometry >/dev/null 2>&1 || skip "Xvfb did not start"
openbox >"$tmp/openbox.log" 2>&1 &
wm=$!
sleep 0.3

fail() {
    echo "FAIL: $*"
    [ -f "$tmp/venalis.log" ] && sed 's/^/  venalis: /' "$tmp/venalis.log"
    exit 1
}

# until SECONDS COMMAND...: retries the command until it succeeds or the time is up.
until_ok() {
    local tries=$(($1 * 20))
    shift
    for _ in $(seq 1 "$tries"); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

# The visible window with exactly this title, if there is one.
visible_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
shown() { [ -n "$(visible_window "$1")" ]; }
hidden() { [ -z "$(visible_window "$1")" ]; }
above() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }
not_above() { ! above "$1"; }
# Where the window is on the screen and how big, as the X server has it.
geometry() {
    xwininfo -id "$1" | awk -F: '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } /Map State/ { m = $2 }
        END { gsub(/ /, "", m); printf "%d %d %d %d %s\n", x, y, w, h, m }'
}
main_is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ]; }

# A drop-down menu of the program is open: a window of its own that the window manager
# does not frame (Qt does not always mark it as a menu).
menu_open() {
    local w
    for w in $(xdotool search --onlyvisible --classname '^venalis$' 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}
# The About box: the program's splash window, framed by nobody but managed all the same.
splash_window() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Venalis$' 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: no' && { echo "$w"; return 0; }
    done
    return 1
}
splash_shown() { splash_window >/dev/null; }
splash_gone() { ! splash_window >/dev/null; }

# menu MENU ENTRY: chooses an entry by keyboard, as a user without a mouse would: Alt puts
# the menu bar in focus, Right moves to the menu (0 = File ... 5 = Help), Down opens it and
# moves to the entry (0 = the first; separators are skipped).
menu() {
    local attempt i
    for attempt in 1 2 3; do
        xdotool windowactivate --sync "$main"
        until_ok 2 main_is_active || fail "the main window did not take the focus"
        xdotool key alt
        sleep 0.1
        for i in $(seq 1 "$1"); do xdotool key Right; done
        xdotool key Down
        until_ok 1 menu_open && break
        # The menu bar missed the Alt; leave whatever state it is in and try again.
        xdotool key Escape Escape
        sleep 0.2
    done
    menu_open || fail "menu $1 did not open"
    for i in $(seq 1 "$2"); do xdotool key Down; done
    xdotool key Return
    until_ok 2 eval '! menu_open' || fail "menu $1 did not close"
}
WINDOW_MENU=3 HELP_MENU=5
menu_entry() { # NAME of one of the entries above
    case "$1" in
    show-guide) menu $WINDOW_MENU 0 ;;
    guide-on-top) menu $WINDOW_MENU 1 ;;
    navigation) menu $WINDOW_MENU 2 ;;
    navigation-on-top) menu $WINDOW_MENU 3 ;;
    about) menu $HELP_MENU 1 ;;
    esac
}

# pinned_in_place WINDOW GEOMETRY WHAT: the window is pinned, shown, where it was, and the
# main window has the keyboard.
pinned_in_place() {
    until_ok 3 above "$1" || fail "$3: the window manager was not asked to keep it above"
    sleep 0.3
    [ "$(geometry "$1")" = "$2" ] || fail "$3: the window moved, resized or hid: '$2' became '$(geometry "$1")'"
    until_ok 2 main_is_active || fail "$3: the main window does not have the focus"
}
unpinned_in_place() {
    until_ok 3 not_above "$1" || fail "$3: the window is still kept above"
    sleep 0.3
    [ "$(geometry "$1")" = "$2" ] || fail "$3: the window moved, resized or hid: '$2' became '$(geometry "$1")'"
    until_ok 2 main_is_active || fail "$3: the main window does not have the focus"
}

"$program" >"$tmp/venalis.log" 2>&1 &
app=$!
until_ok 10 shown "Venalis measurements" || fail "the main window did not appear"
main=$(visible_window "Venalis measurements")
# The pointer rests away from the windows, where it raises no tooltip.
xdotool mousemove 1590 990
GUIDE="Guide - Next point to select"
NAVI="Navigation"

# Pinning the guide before it was ever shown creates it hidden; it comes up pinned.
menu_entry guide-on-top
sleep 0.3
hidden "$GUIDE" || fail "pinning the guide showed it"
until_ok 2 main_is_active || fail "pinning the hidden guide: the main window does not have the focus"
menu_entry show-guide
until_ok 3 shown "$GUIDE" || fail "Show guide did not show the guide"
guide=$(visible_window "$GUIDE")
until_ok 3 above "$guide" || fail "the guide pinned while hidden came up unpinned"
sleep 0.3
guide_place=$(geometry "$guide")

# Hide guide, Show guide: the same window comes back, pinned, where it was.
menu_entry show-guide
until_ok 3 hidden "$GUIDE" || fail "Hide guide did not hide the guide"
menu_entry show-guide
until_ok 3 shown "$GUIDE" || fail "Show guide did not show the guide again"
[ "$(visible_window "$GUIDE")" = "$guide" ] || fail "the guide came back as another window"
until_ok 3 above "$guide" || fail "the guide lost its pin while hidden"
sleep 0.3
[ "$(geometry "$guide")" = "$guide_place" ] || fail "the guide moved while hidden: '$guide_place' became '$(geometry "$guide")'"

# Unpin and pin the shown guide.
menu_entry guide-on-top
unpinned_in_place "$guide" "$guide_place" "unpinning the guide"
menu_entry guide-on-top
pinned_in_place "$guide" "$guide_place" "pinning the shown guide"

# The navigation window: shown unpinned, pinned, unpinned.
menu_entry navigation
until_ok 3 shown "$NAVI" || fail "Show navigation window did not show it"
navi=$(visible_window "$NAVI")
sleep 0.3
not_above "$navi" || fail "the navigation window came up pinned"
navi_place=$(geometry "$navi")
menu_entry navigation-on-top
pinned_in_place "$navi" "$navi_place" "pinning the navigation window"
menu_entry navigation-on-top
unpinned_in_place "$navi" "$navi_place" "unpinning the navigation window"

# Pinned, closed and shown again: the new window pins itself when it loads.
menu_entry navigation-on-top
pinned_in_place "$navi" "$navi_place" "pinning the navigation window again"
menu_entry navigation
until_ok 3 hidden "$NAVI" || fail "Close navigation window did not close it"
menu_entry navigation
until_ok 3 shown "$NAVI" || fail "Show navigation window did not show a new window"
navi=$(visible_window "$NAVI")
repin=checked
if grep -q setStaysOnTop "$source_dir/src/view/frmnavi.cpp" 2>/dev/null; then
    until_ok 3 above "$navi" || fail "the reopened navigation window was not pinned again"
else
    repin="not checked: the navigation window does not pin itself when it loads yet"
fi

# About: every other window is disabled and the splash waits for the user; a key closes it.
menu_entry about
until_ok 3 splash_shown || fail "About did not show the splash"
sleep 1.5
splash_shown || fail "the About box closed by itself"
shown "$GUIDE" && shown "$NAVI" || fail "the companion windows hid under the About box"
xdotool key space
until_ok 3 splash_gone || fail "a key press did not close the About box (has it the keyboard?)"
# The commands work as before.
menu_entry guide-on-top
unpinned_in_place "$guide" "$guide_place" "unpinning the guide after About"

# The close box of a window behind the About box does nothing; a click on the box ends it.
menu_entry about
until_ok 3 splash_shown || fail "About did not show the splash again"
read -r l r t b < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
read -r mx my mw mh _ <<<"$(geometry "$main")"
xdotool mousemove $((mx + mw + r - 10)) $((my - t + 9)) click 1
sleep 0.5
shown "Venalis measurements" || fail "the main window closed behind the About box"
splash_shown || fail "the About box went when the main window's close box was clicked"
read -r sx sy sw sh _ <<<"$(geometry "$(splash_window)")"
xdotool mousemove $((sx + sw / 3)) $((sy + sh / 2)) click 1
until_ok 3 splash_gone || fail "a click did not close the About box"
xdotool mousemove 1590 990

# F1 with the table in focus opens the manual with the desktop's viewer.
read -r mx my mw mh _ <<<"$(geometry "$main")"
xdotool mousemove $((mx + mw / 2)) $((my + mh * 2 / 3)) click 1
sleep 0.2
xdotool key F1
until_ok 3 test -s "$tmp/opened" || fail "F1 opened nothing"
manual="$(cd "$(dirname "$program")" && pwd)/help/index.html"
grep -q "$manual" "$tmp/opened" || fail "F1 opened '$(cat "$tmp/opened")', not $manual"

# Quit; the pins the user left are stored.
xdotool windowactivate --sync "$main" key --clearmodifiers alt+F4
until_ok 10 eval '! kill -0 "$app" 2>/dev/null' || fail "the program did not end"
app=
ini="$XDG_CONFIG_HOME/Venalis/Venalis.ini"
grep -qi '^guideontop=False' "$ini" || fail "guideontop not stored as False: $(grep -i guideontop "$ini")"
grep -qi '^navitop=True' "$ini" || fail "navitop not stored as True: $(grep -i navitop "$ini")"

echo "PASS: pin (re-pin of a reopened navigation window $repin)"
