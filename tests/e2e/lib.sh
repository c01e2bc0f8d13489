# Shared set-up for the end-to-end tests: a private X server with a window manager, an
# empty settings folder and home, and the real program. Source it, then call e2e_start.
# Exit code 77 tells CTest the test was skipped.

e2e_skip() { echo "SKIP: $*"; exit 77; }

e2e_start() {
    for tool in Xvfb openbox xdotool; do
        command -v "$tool" >/dev/null 2>&1 || e2e_skip "$tool is not installed"
    done
    E2E_TMP=$(mktemp -d)
    export XDG_CONFIG_HOME="$E2E_TMP/config" HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    mkdir -p "$XDG_CONFIG_HOME" "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    local n
    for n in $(seq 70 99); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
    done
    export DISPLAY=":$n"
    Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_XVFB=$!
    trap e2e_cleanup EXIT
    for _ in $(seq 1 100); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && break
        sleep 0.05
    done
    xdotool getdisplaygeometry >/dev/null 2>&1 || e2e_skip "Xvfb did not start"
    openbox >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_WM=$!
    sleep 0.3
}

e2e_cleanup() {
    [ -n "${E2E_APP:-}" ] && kill "$E2E_APP" 2>/dev/null
    [ -n "${E2E_WM:-}" ] && kill "$E2E_WM" 2>/dev/null
    [ -n "${E2E_XVFB:-}" ] && kill "$E2E_XVFB" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$E2E_TMP"
}

# e2e_run PROGRAM: starts the program in the background.
e2e_run() {
    "$1" >"$E2E_TMP/venalis.log" 2>&1 &
    E2E_APP=$!
}

# e2e_window NAME [SECONDS]: prints the id of the visible window with exactly this title.
e2e_window() {
    local name="$1" tries=$(( ${2:-10} * 20 )) id
    for _ in $(seq 1 "$tries"); do
        id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    return 1
}

# e2e_wait_exit SECONDS: waits for the program to end.
e2e_wait_exit() {
    local tries=$(( ${1:-10} * 20 ))
    for _ in $(seq 1 "$tries"); do
        kill -0 "$E2E_APP" 2>/dev/null || { wait "$E2E_APP" 2>/dev/null; E2E_APP=; return 0; }
        sleep 0.05
    done
    return 1
}

# e2e_setting KEY: the stored value of a key of section "screen" (keys ignore case).
e2e_setting() {
    awk -F= -v key="$1" 'tolower($1) == tolower(key) { print substr($0, index($0, "=") + 1) }' \
        "$XDG_CONFIG_HOME/Venalis/Venalis.ini" 2>/dev/null
}

e2e_fail() { echo "FAIL: $*"; [ -f "$E2E_TMP/venalis.log" ] && sed 's/^/  venalis: /' "$E2E_TMP/venalis.log"; exit 1; }
