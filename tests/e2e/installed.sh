#!/bin/bash
# The program as a user gets it: the Debian package installed with dpkg, a .bee data file
# opened from the desktop through its file type (gio open, as a file manager does), the
# installed manual found by F1 and the installed template workbook by the export. The
# package is removed afterwards, also when a step fails.
#
# It installs into the running system, so it runs only as root (a throwaway CI machine) and
# never on a system where a venalis package is installed already.
#
# Usage: installed.sh PACKAGE.deb|FOLDER   (a folder: the venalis_*.deb in it, as
#        tests/dist/validate.sh package leaves it)
set -u
. "$(dirname "$0")/lib.sh"
package=${1:?usage: installed.sh PACKAGE.deb|FOLDER}
[ -d "$package" ] && package=$(ls "$package"/venalis_*.deb 2>/dev/null | head -n 1)
id=io.github.venalis.venalis

[ "$(id -u)" -eq 0 ] || e2e_skip "installing a package needs root"
e2e_need dpkg dpkg-query gio update-mime-database update-desktop-database
if dpkg-query -W -f='${Status}' venalis 2>/dev/null | grep -q 'installed'; then
    e2e_skip "a venalis package is installed already; this test would replace it"
fi
e2e_start
e2e_stub_opener

installed_cleanup() {
    local status=$?
    if [ -n "${E2E_MAIN:-}" ] && [ -n "${E2E_APP:-}" ] && kill -0 "$E2E_APP" 2>/dev/null; then
        kill "$E2E_APP" 2>/dev/null
        e2e_until 5 e2e_ended || kill -9 "$E2E_APP" 2>/dev/null
    fi
    E2E_APP=
    dpkg -r venalis >/dev/null 2>&1
    (exit "$status")
    e2e_cleanup
}
trap installed_cleanup EXIT

[ -f "$package" ] || e2e_fail "no package at $1 (make it with cpack -G DEB)"
dpkg -i "$package" >"$E2E_TMP/dpkg.log" 2>&1 || e2e_fail "dpkg -i failed: $(cat "$E2E_TMP/dpkg.log")"
e2e_log "installed $(basename "$package")"

for file in /usr/bin/venalis /usr/share/venalis/venalis.xls /usr/share/venalis/help/index.html \
    /usr/share/venalis/samples/wing.jpg \
    /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
    /usr/share/mime/packages/$id.xml /usr/share/icons/hicolor/48x48/apps/$id.png \
    /usr/share/icons/hicolor/scalable/apps/$id.svg \
    /usr/share/icons/hicolor/scalable/mimetypes/application-x-venalis-bee.svg \
    /usr/share/man/man1/venalis.1.gz /usr/share/doc/venalis/copyright /usr/share/doc/venalis/changelog.gz; do
    [ -f "$file" ] || e2e_fail "the package did not install $file"
done
version=$(env -u DISPLAY /usr/bin/venalis --version) || e2e_fail "venalis --version failed"
[ "$version" = "venalis $(dpkg-query -W -f='${Version}' venalis)" ] ||
    e2e_fail "venalis --version says \"$version\", the package is $(dpkg-query -W -f='${Version}' venalis)"
e2e_log "files in place; $version"

# The package's triggers register the file type and the menu entry; where they are deferred
# (dpkg --no-triggers, some container images), the test registers them itself.
registered() {
    grep -qs '^application/x-venalis-bee=' /usr/share/applications/mimeinfo.cache &&
        grep -qs 'application/x-venalis-bee' /usr/share/mime/globs2
}
if ! registered; then
    update-mime-database /usr/share/mime >/dev/null 2>&1 || e2e_fail "update-mime-database failed"
    update-desktop-database /usr/share/applications >/dev/null 2>&1 || e2e_fail "update-desktop-database failed"
    registered || e2e_fail "the file type or the menu entry is not registered"
fi

data=$E2E_TMP/data
printf '1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\r\n21\t22\t23\t24\t25\t26\t27\t28\t29\t30\t31\t32\t33\t34' \
    >"$data/wings.bee"
type=$(gio info -a standard::content-type "$data/wings.bee" 2>/dev/null | sed -n 's/^ *standard::content-type: //p')
[ "$type" = "application/x-venalis-bee" ] || e2e_fail "wings.bee has the file type \"$type\""
gio mime application/x-venalis-bee 2>/dev/null | grep -q "$id.desktop" ||
    e2e_fail "no program for application/x-venalis-bee: $(gio mime application/x-venalis-bee 2>&1)"
e2e_log "wings.bee is application/x-venalis-bee, opened by $id.desktop"

# Opened as from a file manager; the program is started by the desktop, not by this script.
(cd "$HOME" && gio open "$data/wings.bee") >"$E2E_TMP/venalis-1.log" 2>&1 || e2e_fail "gio open failed"
e2e_window "Venalis measurements" 20 || e2e_fail "the main window did not appear"
E2E_MAIN=$E2E_ID
E2E_APP=$(xdotool getwindowpid "$E2E_MAIN" 2>/dev/null)
[ -n "$E2E_APP" ] || e2e_fail "the main window names no process"
[ "$(readlink "/proc/$E2E_APP/exe")" = /usr/bin/venalis ] ||
    e2e_fail "the window belongs to $(readlink "/proc/$E2E_APP/exe"), not the installed /usr/bin/venalis"
e2e_activate "$E2E_MAIN"
e2e_log "the desktop started /usr/bin/venalis"

# The table holds the file: saving proposes it and writes the same two wings.
e2e_keys "$E2E_MAIN" ctrl+s
e2e_file_dialog "Save As" "$data/saved.bee"
e2e_same_bytes "$data/wings.bee" "$data/saved.bee" ||
    e2e_fail "the table does not hold wings.bee: $(cat -A "$data/saved.bee" 2>&1)"
e2e_only_windows "Venalis measurements"
e2e_log "the table holds wings.bee"

# F1 hands the installed manual to the desktop; the export copies the installed workbook.
e2e_keys "$E2E_MAIN" F1
manual_opened() { grep -qx "file:///usr/share/venalis/help/index.html" "$E2E_TMP/opened.log" 2>/dev/null; }
e2e_until 10 manual_opened || e2e_fail "F1 did not open the installed manual: $(cat "$E2E_TMP/opened.log" 2>&1)"
e2e_keys "$E2E_MAIN" ctrl+e
# The copy lies in a folder of the program's own inside the temporary folder.
copy=
workbook_opened() {
    copy=$(sed -n "s|^file://\($TMPDIR/venalis-[^/]*/venalis.xls\)\$|\1|p" "$E2E_TMP/opened.log" 2>/dev/null | tail -n 1)
    [ -n "$copy" ]
}
e2e_until 10 workbook_opened || e2e_fail "the export opened no workbook copy: $(cat "$E2E_TMP/opened.log" 2>&1)"
cmp -s /usr/share/venalis/venalis.xls "$copy" || e2e_fail "the export did not copy the installed template workbook"
e2e_only_windows "Venalis measurements"
e2e_log "the manual and the workbook found where they are installed"

# Everything is saved: the program ends without a question.
e2e_keys "$E2E_MAIN" ctrl+q
e2e_until 10 e2e_ended || e2e_fail "the program did not end"
E2E_APP=
E2E_MAIN=

dpkg -r venalis >"$E2E_TMP/dpkg.log" 2>&1 || e2e_fail "dpkg -r failed: $(cat "$E2E_TMP/dpkg.log")"
[ ! -e /usr/bin/venalis ] && [ ! -e /usr/share/applications/$id.desktop ] ||
    e2e_fail "dpkg -r left the program or its menu entry behind"
e2e_pass "installed, opened a .bee file from the desktop, found its manual and workbook, removed"
