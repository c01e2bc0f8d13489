#!/bin/bash
# Pictures in the real program: a generated scan opens in the picture window, which takes the
# file's path as its title, and after scrolling to the far corner the navigation frame meets
# the thumbnail's far corner. Then files that are not pictures, or not whole ones: each gets
# its box, titled with what is wrong, and the picture on screen stays as it was.
#
# Usage: picture.sh PATH/TO/venalis
set -u
. "$(dirname "$0")/lib.sh"
program=${1:?usage: picture.sh PATH/TO/venalis}
e2e_need convert identify import
e2e_start
data=$E2E_TMP/data

# A light scan in capitals, as scanners name them; the frame's dark outline shows on it.
scan=$data/WING01.JPG
convert -size 2400x1800 gradient:'#ffffff-#c8c8c8' -quality 90 "$scan" || e2e_fail "cannot make the scan"

e2e_run "$program"
e2e_keys "$E2E_MAIN" ctrl+o
e2e_file_dialog Open "$scan"
e2e_window "$scan" || e2e_fail "no picture window titled $scan"
wing=$E2E_ID
e2e_log "picture window titled $scan"

# Window menu, "Show navigation window".
e2e_menu 3 2
e2e_window Navigation || e2e_fail "the Window menu did not show the navigation window"
navi=$E2E_ID

# Scroll to the far corner with the wheel over the picture: down, then across with Shift.
eval "$(xdotool getwindowgeometry --shell "$wing")"
xdotool mousemove --sync $((X + WIDTH / 3)) $((Y + HEIGHT / 3))
xdotool click --repeat 60 --delay 5 5
xdotool keydown shift click --repeat 60 --delay 5 5 keyup shift

# In the navigation window the frame is the only dark outline: its bottom-right corner must
# sit at the thumbnail's bottom-right corner. The capture is the client area: the thumbnail
# fills it, and the frame's outline runs along its last row and column.
dark() { convert "$E2E_TMP/navi.png" -crop "$1" -format '%[fx:minima.intensity<0.35?1:0]' info: 2>/dev/null; }
frame_in_corner() {
    import -window "$navi" "$E2E_TMP/navi.png" 2>/dev/null || return 1
    local width height
    read -r width height < <(identify -format '%w %h\n' "$E2E_TMP/navi.png")
    [ "$(dark "1x1+$((width - 4))+$((height - 1))")" = 1 ] &&
        [ "$(dark "1x1+$((width - 1))+$((height - 4))")" = 1 ] &&
        [ "$(dark "1x1+$((width / 8))+$((height - 1))")" = 0 ] &&
        [ "$(dark "1x1+$((width - 1))+$((height / 8))")" = 0 ]
}
e2e_until 10 frame_in_corner || {
    cp "$E2E_TMP/navi.png" "${E2E_SHOTS:-/tmp}/venalis-e2e-picture-navi.png" 2>/dev/null
    e2e_fail "the frame does not sit in the thumbnail's bottom-right corner after scrolling (navi.png kept)"
}
e2e_log "navigation frame in step with the scrolled picture"

# Bad pictures. Each is reported with "Invalid Picture Format" under a title that says what
# is wrong; the scan stays in the picture window and the frame stays where it was.
printf 'Not a picture, whatever its name says.\n' >"$data/notes.jpg"
: >"$data/empty.bmp"
head -c 3000 "$scan" >"$data/cut.jpg"
e2e_bmp "$data/whole.bmp" 300 200
head -c 20000 "$data/whole.bmp" >"$data/cut.bmp"
bad=(
    "notes.jpg|Unsupported image format"
    "empty.bmp|empty.bmp is empty"
    "cut.jpg|Corrupt JPEG data: premature end of data segment"
    "cut.bmp|BMP file cut off: 20000 of 180054 bytes"
)
for case in "${bad[@]}"; do
    file=${case%%|*} title=${case#*|}
    e2e_keys "$E2E_MAIN" ctrl+o
    e2e_file_dialog Open "$data/$file"
    e2e_answer "$title" Return
    e2e_only_windows "Venalis measurements" "$scan" Navigation
    frame_in_corner || e2e_fail "opening $file moved the navigation frame"
    e2e_log "$file: \"$title\", the scan stays"
done

# A name that does not exist never reaches the program: the open dialog says so itself (a
# second window titled "Open") and stays open until the user gives up.
e2e_keys "$E2E_MAIN" ctrl+o
e2e_box Open
dialog=$E2E_ID
e2e_type "$dialog" "$data/ghost.jpg"
e2e_keys "$dialog" Return
two_open_windows() { [ "$(e2e_ids '^Open$' | wc -l)" -eq 2 ]; }
e2e_until 10 two_open_windows || e2e_fail "the open dialog took a name that does not exist"
warning=
for id in $(e2e_ids '^Open$'); do [ "$id" != "$dialog" ] && warning=$id; done
e2e_keys "$warning" Return
e2e_gone "$warning" || e2e_fail "the dialog's warning stays open"
e2e_keys "$dialog" Escape
e2e_gone "$dialog" || e2e_fail "the open dialog stays open after Escape"
e2e_only_windows "Venalis measurements" "$scan" Navigation
e2e_log "ghost.jpg: the dialog's own warning, the scan stays"

# Nothing was recorded, so the program ends without a question.
e2e_quit
e2e_pass "pictures opened, scrolled and refused"
