# Shared by the end-to-end tests: a private X server with a window manager, a fresh user
# (empty settings folder, temporary home and runtime folder), the real program, and waits on
# real conditions (a window mapped, active or gone, a file with its final bytes, a process
# ended) instead of fixed sleeps. Source it from a bash script, then call e2e_start.
#
# Exit codes: 0 passed, 1 failed, 77 skipped (CTest's SKIP_RETURN_CODE), the last only when
# a tool is missing. Everything else that goes wrong, the program included, is a failure.
#
# Every wait has a deadline in seconds of wall-clock time, not a count of tries, so that a
# busy machine stretches the polling but never the patience. The deadlines are generous:
# they are only ever reached when something is wrong. VENALIS_E2E_PATIENCE, a whole number,
# multiplies them (for a very slow machine or a run under a debugger).

E2E_NAME=$(basename "$0" .sh)
E2E_TMP=
E2E_XVFB=
E2E_WM=
E2E_APP=
E2E_MAIN=
E2E_ID=
E2E_RUNS=0

e2e_skip() {
    echo "SKIP: $*" >&2
    exit 77
}

# e2e_need TOOL...: skips the test when one of the tools is not installed.
e2e_need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || e2e_skip "$tool is not installed (the end-to-end tests need it)"
    done
}

e2e_log() { echo "ok: $*"; }
e2e_pass() { echo "PASS: $*"; }

# e2e_fail MESSAGE: reports the failure with the program's output and, where ImageMagick is
# installed, leaves a picture of the screen in the temporary folder; exits 1. Messages go to
# standard error, so that they are seen even from inside a command substitution; but the
# helpers that find windows hand their answer back in E2E_ID instead, so that a failure in
# them ends the test and not only a subshell.
e2e_fail() {
    exec >&2
    echo "FAIL: $*"
    if [ -n "$E2E_TMP" ] && [ -n "${DISPLAY:-}" ]; then
        echo "windows on screen: $(e2e_visible_titles | tr '\n' '|')"
        if command -v import >/dev/null 2>&1; then
            local shot="${E2E_SHOTS:-/tmp}/venalis-e2e-$E2E_NAME-failure.png"
            timeout 20 import -window root "$shot" >/dev/null 2>&1 && echo "screen: $shot"
        fi
        local log
        for log in "$E2E_TMP"/venalis-*.log "$E2E_TMP"/openbox.log; do
            [ -s "$log" ] && sed "s|^|  $(basename "$log" .log): |" "$log"
        done
    fi
    exit 1
}

# e2e_until SECONDS COMMAND...: runs the command until it succeeds; false after the deadline.
e2e_until() {
    local now=${EPOCHREALTIME/[.,]/}
    local deadline=$((now + $1 * ${VENALIS_E2E_PATIENCE:-1} * 1000000))
    shift
    while :; do
        "$@" && return 0
        now=${EPOCHREALTIME/[.,]/}
        ((now < deadline)) || break
        sleep 0.05
    done
    # One last look: the condition may have come true while the deadline passed.
    "$@"
}

# e2e_start: a private X server on a display it picks itself (-displayfd: no race with other
# servers for a number), openbox on it, and a fresh user for the program.
e2e_start() {
    e2e_need Xvfb openbox xdotool xprop xwininfo
    # Nothing of the test may reach the display the tests were started from.
    unset DISPLAY
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/venalis-e2e-$E2E_NAME.XXXXXX") || e2e_fail "cannot make a temporary folder"
    trap e2e_cleanup EXIT
    trap 'exit 1' INT TERM HUP

    mkdir -p "$E2E_TMP/config" "$E2E_TMP/home" "$E2E_TMP/runtime" "$E2E_TMP/tmp" "$E2E_TMP/bin" "$E2E_TMP/data"
    chmod 700 "$E2E_TMP/runtime"
    export XDG_CONFIG_HOME="$E2E_TMP/config" HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    export TMPDIR="$E2E_TMP/tmp" PATH="$E2E_TMP/bin:$PATH"
    # The program on a plain X desktop: no desktop environment's dialogs or theme, no
    # Wayland, and no temporary folder but the test's own.
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR XDG_CURRENT_DESKTOP \
        DESKTOP_SESSION TMP TEMP tmp temp SESSION_MANAGER

    # No key repeat: a key held down while the machine is busy must not type twice.
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset -r \
        3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_XVFB=$!
    # Xvfb writes its display number once it takes connections.
    e2e_until 10 grep -qs '^[0-9][0-9]*$' "$E2E_TMP/display" ||
        e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
    export DISPLAY=":$(cat "$E2E_TMP/display")"

    openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_WM=$!
    # Openbox announces itself on the root window as it starts; once it answers a request,
    # it has started.
    e2e_until 10 e2e_wm_ready || e2e_fail "openbox did not start: $(cat "$E2E_TMP/openbox.log")"
    e2e_wm_sync
    # The first key pressed after openbox starts makes it reload its key bindings (it hears
    # of a keyboard map change); a key of the test arriving meanwhile would miss them (an
    # Alt+F4 would reach the program instead of closing it). Press a key that means nothing
    # now, and let openbox finish with it.
    xdotool key shift
    e2e_wm_sync
}

# e2e_wm_sync: returns once openbox has handled everything sent to it so far: it handles
# its events in order, so a change of the number of desktops asked now and seen done comes
# after them.
e2e_wm_sync() {
    local desktops
    desktops=$(e2e_desktops)
    [ -n "$desktops" ] || e2e_fail "openbox does not say how many desktops there are"
    xdotool set_num_desktops $((desktops + 1))
    e2e_until 10 e2e_desktops_are $((desktops + 1)) || e2e_fail "openbox did not follow a change of desktops"
    xdotool set_num_desktops "$desktops"
    e2e_until 10 e2e_desktops_are "$desktops" || e2e_fail "openbox did not follow a change of desktops"
}
e2e_desktops() { xprop -root _NET_NUMBER_OF_DESKTOPS 2>/dev/null | sed -n 's/.* = //p'; }
e2e_desktops_are() { [ "$(e2e_desktops)" = "$1" ]; }

e2e_wm_ready() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && [ -n "$(e2e_desktops)" ]
}

e2e_cleanup() {
    local status=$?
    e2e_stop_program
    local pid
    for pid in $E2E_WM $E2E_XVFB; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    [ -n "$E2E_TMP" ] && rm -rf "$E2E_TMP"
    exit "$status"
}

# e2e_stop_program: ends a program still running (after a failure), without its questions.
e2e_stop_program() {
    [ -n "$E2E_APP" ] || return 0
    if kill -0 "$E2E_APP" 2>/dev/null; then
        kill "$E2E_APP" 2>/dev/null
        e2e_until 5 e2e_ended || kill -9 "$E2E_APP" 2>/dev/null
    fi
    wait "$E2E_APP" 2>/dev/null
    E2E_APP=
}

# e2e_stub_opener: the desktop's "open with the associated program" only writes down what it
# was asked to open, in $E2E_TMP/opened.log.
e2e_stub_opener() {
    cat >"$E2E_TMP/bin/xdg-open" <<OPEN
#!/bin/sh
printf '%s\n' "\$@" >>"$E2E_TMP/opened.log"
OPEN
    chmod +x "$E2E_TMP/bin/xdg-open"
}

# e2e_run PROGRAM [NAME=VALUE...]: starts the program, with extra environment if given, and
# waits for its main window to be shown and active (the splash has gone by then). Sets
# E2E_APP (process) and E2E_MAIN (main window).
e2e_run() {
    local program=$1
    shift
    [ -x "$program" ] || e2e_fail "no program at $program"
    [ -z "$E2E_APP" ] || e2e_fail "the program is already running"
    program=$(realpath "$program")
    E2E_RUNS=$((E2E_RUNS + 1))
    # Started from the home folder, as from a desktop: the file dialogs open there, not in
    # the source tree.
    (cd "$HOME" && exec env "$@" "$program") >"$E2E_TMP/venalis-$E2E_RUNS.log" 2>&1 &
    E2E_APP=$!
    e2e_window "Venalis measurements" 15 || e2e_fail "the main window did not appear"
    E2E_MAIN=$E2E_ID
    e2e_activate "$E2E_MAIN"
}

e2e_ended() { ! kill -0 "$E2E_APP" 2>/dev/null; }

# e2e_wait_exit [SECONDS]: waits for the program to end; fails unless its status is 0.
e2e_wait_exit() {
    e2e_until "${1:-10}" e2e_ended || e2e_fail "the program did not end"
    wait "$E2E_APP"
    local status=$?
    E2E_APP=
    E2E_MAIN=
    [ "$status" -eq 0 ] || e2e_fail "the program ended with status $status"
}

# e2e_quit: File, Exit (Ctrl+Q) with nothing to ask about; the program must end cleanly.
e2e_quit() {
    e2e_keys "$E2E_MAIN" ctrl+q
    e2e_wait_exit 10
}

# e2e_regex TEXT: TEXT as an extended regular expression that matches only itself.
e2e_regex() { printf '%s' "$1" | sed 's/[][\.^$*+?(){}|]/\\&/g'; }

# e2e_ids REGEX: the viewable windows whose title matches (xdotool ignores letter case).
e2e_ids() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }

# e2e_title ID: the window's title; fails quietly for a window that has just gone.
e2e_title() { xdotool getwindowname "$1" 2>/dev/null; }

# e2e_visible_titles: the titles of all viewable windows, one a line, sorted. Each window is
# asked by itself, so one that closes in between drops out instead of spoiling the list.
e2e_visible_titles() {
    local id
    for id in $(e2e_ids '.'); do
        e2e_title "$id"
    done | sort
}

# e2e_window TITLE [SECONDS]: waits for a viewable window with exactly this title (letter case
# included); its id is then in E2E_ID. False after the deadline.
e2e_window() {
    E2E_ID=
    e2e_until "${2:-10}" e2e_find_window "$1"
}
e2e_find_window() {
    local id
    for id in $(e2e_ids "^$(e2e_regex "$1")\$"); do
        [ "$(e2e_title "$id")" = "$1" ] && { E2E_ID=$id; return 0; }
    done
    return 1
}
e2e_has_window() { local E2E_ID; e2e_find_window "$1"; }

# e2e_viewable ID: the window is mapped and on screen.
e2e_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# e2e_gone ID [SECONDS]: waits until the window is no longer on screen (hidden or destroyed).
e2e_gone() { e2e_until "${2:-10}" e2e_not_viewable "$1"; }
e2e_not_viewable() { ! e2e_viewable "$1"; }

e2e_active_window() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*window id # //p'; }
e2e_is_active() {
    local active
    active=$(e2e_active_window)
    [[ $active =~ ^0x[0-9a-fA-F]+$ ]] && [ $((active)) -eq "$1" ]
}

# e2e_activate ID: gives the window the focus, as a click on it would, and waits until the
# window manager reports it active. (windowactivate --sync alone would wait for ever on a
# window that a modal box keeps from the focus.)
e2e_activate() {
    e2e_is_active "$1" && return 0
    timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1
    e2e_until 10 e2e_is_active "$1" ||
        e2e_fail "window $1 ($(e2e_title "$1")) did not become active; active is $(e2e_active_window)"
}

# e2e_keys ID KEY...: presses keys in the window, as the user at the keyboard would: the
# window gets the focus first and the keys go to whatever has the focus.
e2e_keys() {
    local id=$1
    shift
    e2e_activate "$id"
    xdotool key --delay 20 "$@"
}

# e2e_type ID TEXT: types the text into the window.
e2e_type() {
    e2e_activate "$1"
    xdotool type --delay 5 "$2"
}

# e2e_box TITLE [SECONDS]: waits for a message box (or dialog) with this title to be shown and
# gives it the focus; its id is then in E2E_ID.
e2e_box() {
    e2e_window "$1" "${2:-10}" || e2e_fail "no \"$1\" box"
    e2e_activate "$E2E_ID"
}

# e2e_answer TITLE KEY...: answers the box of this title with the keys and waits until it has
# gone, so that nothing reads the windows while it is closing.
e2e_answer() {
    local title=$1 id
    shift
    e2e_box "$title"
    id=$E2E_ID
    e2e_keys "$id" "$@"
    e2e_gone "$id" || e2e_fail "the \"$title\" box is still open after $*"
}

# e2e_popup_open: a window of the program that the window manager does not frame is on
# screen: a drop-down menu, or a tooltip. (Qt marks a menu as one only the first time it
# opens, so the two cannot be told apart by their type.)
e2e_popup_open() {
    local id
    for id in $(xdotool search --onlyvisible --classname '^venalis$' 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}
e2e_no_popup() { ! e2e_popup_open; }

# e2e_menu MENU ENTRY: chooses a menu entry at the keyboard, as a user without a mouse would
# (the menus have no access keys): Alt puts the menu bar in focus, Right moves to the menu
# (0 = File, 1 = Edit, 2 = Spreadsheet, 3 = Window, 4 = View, 5 = Help), Down opens it on its first entry and
# moves to the entry (0 = the first; separators are skipped), Return chooses it. The pointer
# rests on the main window's title bar meanwhile, where it raises no tooltip, so that the
# window that comes is the menu.
e2e_menu() {
    local i keys=() X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$E2E_MAIN" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    xdotool mousemove $((X + WIDTH / 2)) $((Y - 6))
    e2e_until 10 e2e_no_popup || e2e_fail "a tooltip or menu stays open"
    for ((i = 0; i < $1; i++)); do keys+=(Right); done
    e2e_keys "$E2E_MAIN" alt "${keys[@]}" Down
    e2e_until 10 e2e_popup_open || e2e_fail "menu $1 did not open"
    keys=()
    for ((i = 0; i < $2; i++)); do keys+=(Down); done
    xdotool key --delay 20 "${keys[@]}" Return
    e2e_until 10 e2e_no_popup || e2e_fail "menu $1 did not close"
}

# e2e_no_box TITLE: no window of this title is on screen now.
e2e_no_box() { ! e2e_has_window "$1"; }

# e2e_file_dialog TITLE PATH: answers the program's open or save dialog with a full path.
e2e_file_dialog() {
    local title=$1 path=$2 id
    e2e_box "$title"
    id=$E2E_ID
    # The save dialog proposes a name: replace it.
    e2e_keys "$id" ctrl+a
    e2e_type "$id" "$path"
    e2e_keys "$id" Return
    e2e_gone "$id" || e2e_fail "the \"$title\" dialog is still open after choosing $path"
}

# e2e_only_windows TITLE...: waits until exactly these windows are on screen (a box closing
# is given the time to go); fails with the list otherwise.
e2e_only_windows() {
    local wanted
    wanted=$(printf '%s\n' "$@" | sort)
    e2e_until 10 e2e_titles_are "$wanted" ||
        e2e_fail "expected windows |$(echo "$wanted" | tr '\n' '|'), found |$(e2e_visible_titles | tr '\n' '|')"
}
e2e_titles_are() { [ "$(e2e_visible_titles)" = "$1" ]; }

# e2e_same_bytes EXPECTED FILE [SECONDS]: waits until FILE holds exactly the bytes of EXPECTED
# (the program writes through a temporary file, so a file seen is whole, but give it time to
# appear).
e2e_same_bytes() { e2e_until "${3:-10}" cmp -s "$1" "$2"; }

# e2e_setting KEY: the stored value of a key of section "screen" (keys ignore letter case).
e2e_setting() {
    awk -F= -v key="$1" 'tolower($1) == tolower(key) { print substr($0, index($0, "=") + 1) }' \
        "$XDG_CONFIG_HOME/Venalis/Venalis.ini" 2>/dev/null
}

# e2e_net_state ID: the window's _NET_WM_STATE atoms, comma-separated.
e2e_net_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed -n 's/^_NET_WM_STATE(ATOM) = //p'; }
e2e_has_state() { e2e_net_state "$1" | tr -d ' ' | tr ',' '\n' | grep -qx "$2"; }
e2e_lacks_state() { ! e2e_has_state "$1" "$2"; }

# e2e_iconic ID: the window is minimised (ICCCM WM_STATE Iconic and _NET_WM_STATE_HIDDEN).
e2e_iconic() {
    xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic' &&
        e2e_has_state "$1" _NET_WM_STATE_HIDDEN
}
e2e_normal() {
    xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Normal' &&
        e2e_lacks_state "$1" _NET_WM_STATE_HIDDEN
}

# e2e_click ID X Y [BUTTON]: a press and release at a point of the window's client area. The
# X server handles the move before the press (one client, in order), so the press lands at
# the point without waiting for the move.
e2e_click() {
    xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
}

# e2e_bmp PATH WIDTH HEIGHT [BYTE]: a plain 24-bit BMP of one grey, made without any tool.
e2e_bmp() {
    local path=$1 width=$2 height=$3 grey=${4:-224}
    local stride=$(((width * 3 + 3) / 4 * 4))
    local pixels=$((stride * height))
    le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
    {
        printf "BM$(le32 $((54 + pixels)))$(le32 0)$(le32 54)$(le32 40)$(le32 "$width")$(le32 "$height")"
        printf '\x01\x00\x18\x00'
        printf "$(le32 0)$(le32 $pixels)$(le32 2835)$(le32 2835)$(le32 0)$(le32 0)"
        head -c "$pixels" /dev/zero | tr '\0' "\\$(printf '%03o' "$grey")"
    } >"$path"
}
