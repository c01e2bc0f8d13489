#!/bin/bash
# Takes the manual's screenshots from the real program under a private X server, so that they
# can be refreshed after the program changes:
#
#   docs/manual/screenshots.sh build/venalis [OUTPUT-FOLDER]
#
# OUTPUT-FOLDER defaults to docs/manual/images; the README's picture of a wing being measured
# goes to docs/images (or to OUTPUT-FOLDER when one is given). Needs Xvfb, openbox, xdotool, xwininfo, xprop
# and ImageMagick; optipng makes the files smaller when it is there. A shot whose window does not
# appear is left out with a message, and the picture already in the folder stays.
set -u
program=$(realpath "${1:?usage: screenshots.sh PROGRAM [OUTPUT-FOLDER]}")
here=$(cd "$(dirname "$0")" && pwd)
out=$(realpath "${2:-$here/images}")
readme_out=$(realpath "${2:-$here/../images}")
# The wing window's title is the picture's path: show a plausible one, not the source tree's.
pictures="/tmp/Bee wings"
sample="$pictures/wing.jpg"

for tool in Xvfb openbox xdotool xwininfo xprop convert import; do
    command -v "$tool" >/dev/null 2>&1 || { echo "screenshots: $tool is not installed" >&2; exit 1; }
done

tmp=$(mktemp -d)
app= wm= xvfb= made_pictures=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$tmp"
    [ -n "$made_pictures" ] && rm -rf "$pictures"
}
trap cleanup EXIT
if [ ! -e "$pictures" ]; then
    mkdir -p "$pictures" && made_pictures=yes
fi
cp "$here/../../samples/wing.jpg" "$sample" || { echo "screenshots: cannot copy the sample to $sample" >&2; exit 1; }
export XDG_CONFIG_HOME="$tmp/config" HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
for n in $(seq 80 99); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
done
export DISPLAY=":$n"
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5

window() { # TITLE [SECONDS]: the visible window with exactly this title
    local id
    for _ in $(seq 1 $((${2:-5} * 10))); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
# The rectangle of a window with the frame the window manager drew round it: x y w h.
framed() {
    local l r t b x y w h
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed 's/.*= //; s/,//g')
    read -r x y w h < <(xwininfo -id "$1" | awk -F: '/Absolute upper-left X/ { x = $2 }
        /Absolute upper-left Y/ { y = $2 } /^ *Width/ { w = $2 } /^ *Height/ { h = $2 }
        END { print x + 0, y + 0, w + 0, h + 0 }')
    echo $((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))
}
# save NAME X Y W H [WIDTH]: the screen's rectangle as NAME.png, scaled down to WIDTH.
save() {
    local name=$1 x=$2 y=$3 w=$4 h=$5 width=${6:-}
    import -window root "$tmp/screen.png"
    local resize=()
    [ -n "$width" ] && resize=(-resize "${width}x")
    convert "$tmp/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "${resize[@]}" "$tmp/$name.png"
    command -v optipng >/dev/null 2>&1 && optipng -quiet -o5 "$tmp/$name.png"
    # Screenshots with a photograph in them are large: fewer colours keep them under 150 KB.
    local colours
    for colours in 192 128 96 64; do
        [ "$(stat -c %s "$tmp/$name.png")" -le 150000 ] && break
        convert "$tmp/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "${resize[@]}" \
            -colors "$colours" "PNG8:$tmp/$name.png"
        command -v optipng >/dev/null 2>&1 && optipng -quiet -o5 "$tmp/$name.png"
    done
    local folder=$out
    [ "$name" = measuring ] && folder=$readme_out
    cp "$tmp/$name.png" "$folder/$name.png"
    echo "screenshots: $name.png $(identify -format '%wx%h' "$folder/$name.png"), $(stat -c %s "$folder/$name.png") bytes"
}
shoot() { # NAME WINDOW [WIDTH]
    local x y w h
    read -r x y w h < <(framed "$2")
    save "$1" "$x" "$y" "$w" "$h" "${3:-}"
}
menu() { # MENU ENTRY: by keyboard, as in the end-to-end tests (0 = File, 1 = Edit,
    # 2 = Spreadsheet, 3 = Window, 4 = View, 5 = Help)
    xdotool windowactivate --sync "$main"
    xdotool key alt
    sleep 0.2
    for _ in $(seq 1 "$1"); do xdotool key Right; done
    xdotool key Down
    sleep 0.4
    for _ in $(seq 1 "$2"); do xdotool key Down; done
    xdotool key Return
    sleep 0.5
}
managed_windows() { # the visible windows the window manager frames
    local w
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: no' && echo "$w"
    done | sort
}
# file_dialog KEYS PATH: presses the keys in the main window and answers the file dialog they
# open with the path; fails when no dialog opens.
file_dialog() {
    local before
    before=$(managed_windows)
    xdotool windowactivate --sync "$main" key "$1"
    for _ in $(seq 1 30); do
        sleep 0.1
        [ -n "$(comm -13 <(echo "$before") <(managed_windows))" ] || continue
        sleep 0.5
        xdotool type --delay 5 "$2"
        xdotool key Return
        sleep 1
        return 0
    done
    return 1
}

"$program" >"$tmp/venalis.log" 2>&1 &
app=$!
main=$(window "Venalis measurements" 10) || { echo "screenshots: the main window did not appear" >&2; exit 1; }
xdotool mousemove 1590 990
sleep 1
shoot main-window "$main"

menu 5 1 # Help > About
splash=$(window "Venalis" 3) && shoot about "$splash"
xdotool key space
sleep 0.5

# The sample picture, the guide and the navigation window.
wing=
if file_dialog ctrl+o "$sample" && wing=$(window "$sample" 5); then
    menu 3 0 # Window > Show guide
    guide=$(window "Guide - Next point to select" 3)
    menu 3 2 # Window > Show navigation window
    navi=$(window "Navigation" 3)
    sleep 0.5
    save desktop 0 0 1600 1000 800
    # Wide and tall enough for all seven junctions once scrolled by one page to the right
    # (half the viewport): picture x 712 to 2136, y 0 to 884.
    xdotool windowsize --sync "$wing" 1440 900 windowmove --sync "$wing" 80 40
    sleep 0.5
    read -r wx wy ww wh < <(xwininfo -id "$wing" | awk -F: '/Absolute upper-left X/ { x = $2 }
        /Absolute upper-left Y/ { y = $2 } /^ *Width/ { w = $2 } /^ *Height/ { h = $2 }
        END { print x + 0, y + 0, w + 0, h + 0 }')
    xdotool windowactivate --sync "$wing" mousemove $((wx + ww - 60)) $((wy + wh - 6)) click 1
    xdotool mousemove 1590 990
    sleep 0.5
    shoot wing-window "$wing" 800
    [ -n "$navi" ] && xdotool windowactivate --sync "$navi" && sleep 0.3 && shoot navigation-window "$navi" 371
    [ -n "$guide" ] && xdotool windowactivate --sync "$guide" && sleep 0.3 && shoot guide-window "$guide"

else
    echo "screenshots: the wing picture window did not open; its shots are left as they were" >&2
fi

# Three measured wings, from a data file, with the cursor waiting for the fourth.
printf '%s\r\n%s\r\n%s' \
    "$(printf '%s\t' 756 212 2084 292 1324 524 1492 612 1620 604 1332 308 1300 | tr -d '\n')836" \
    "$(printf '%s\t' 749 220 2071 301 1318 531 1485 620 1611 611 1326 316 1294 | tr -d '\n')842" \
    "$(printf '%s\t' 761 205 2090 288 1330 519 1497 607 1626 598 1337 302 1305 | tr -d '\n')830" \
    >"$tmp/three wings.bee"
if file_dialog ctrl+shift+o "$tmp/three wings.bee"; then
    xdotool mousemove 1590 990
    sleep 0.5
    shoot table-measured "$main"
else
    echo "screenshots: Open data file showed no dialog; table-measured.png is left as it was" >&2
fi

# Last, the README's picture, on a new table (the three wings were just opened, so nothing is
# asked): the whole wing at 50% (two steps out), junctions A to D of the first wing clicked
# where the veins cross (8 x the guide drawing's point + 4: picture pixels, two to a screen
# pixel here), and the guide waiting for E.
if [ -n "$wing" ]; then
    xdotool windowactivate --sync "$main" key ctrl+n
    sleep 0.5
    # Narrower than the picture at 50%, which would otherwise stand centred in the window.
    xdotool windowsize --sync "$wing" 1200 650 windowmove --sync "$wing" 340 330
    menu 4 1 # View > Zoom out
    menu 4 1
    sleep 0.5
    # Raised, so that the clicks land on it and not on the table above it, and scrolled back
    # to the left edge by paging the scroll bar.
    xdotool windowactivate --sync "$wing"
    read -r wx wy ww wh < <(xwininfo -id "$wing" | awk -F: '/Absolute upper-left X/ { x = $2 }
        /Absolute upper-left Y/ { y = $2 } /^ *Width/ { w = $2 } /^ *Height/ { h = $2 }
        END { print x + 0, y + 0, w + 0, h + 0 }')
    for _ in 1 2 3; do
        xdotool mousemove $((wx + 30)) $((wy + wh - 6)) click 1
        sleep 0.2
    done
    for point in "756 212" "2084 292" "1324 524" "1492 612"; do
        read -r px py <<<"$point"
        xdotool mousemove --window "$wing" $((px / 2)) $((py / 2)) click 1
        sleep 0.3
    done
    [ -n "$navi" ] && xdotool windowmove --sync "$navi" 1080 0
    [ -n "$guide" ] && xdotool windowmove --sync "$guide" 0 620 && xdotool windowactivate --sync "$guide"
    xdotool mousemove 1590 990
    sleep 0.5
    save measuring 0 0 1600 1000 960
fi
