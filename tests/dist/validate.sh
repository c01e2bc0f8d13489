#!/bin/bash
# The desktop files and the Debian package, checked by Debian's own tools.
#   validate.sh desktop  SOURCE_DIR             desktop-file-validate: nothing to say
#   validate.sh appstream SOURCE_DIR            appstreamcli --pedantic --no-net: no error,
#                                               no warning
#   validate.sh versions SOURCE_DIR VERSION     the changelog, the AppStream releases and the
#                                               manual page name the project's version
#   validate.sh package BUILD_DIR CPACK FOLDER  makes the Debian package with CPack, into
#                                               FOLDER (emptied first)
#   validate.sh lintian FOLDER                  the package there: no lintian error (the
#                                               warnings are printed)
# Exit status 77 (skipped) when the tool is not installed.
set -u
kind=${1:?usage: validate.sh desktop|appstream|versions|package|lintian ...}
id=io.github.venalis.venalis

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
need() {
    command -v "$1" >/dev/null 2>&1 || { echo "SKIP: $1 is not installed" >&2; exit 77; }
}

case "$kind" in
desktop)
    need desktop-file-validate
    file=$2/dist/linux/$id.desktop
    output=$(desktop-file-validate "$file" 2>&1)
    status=$?
    printf '%s\n' "$output"
    [ "$status" -eq 0 ] || fail "desktop-file-validate ended with status $status"
    # Its hints count too: a menu entry without a main category lands in a catch-all menu.
    [ -z "$output" ] || fail "desktop-file-validate found problems"
    ;;
appstream)
    need appstreamcli
    file=$2/dist/linux/$id.metainfo.xml
    output=$(appstreamcli validate --pedantic --no-net --no-color "$file" 2>&1)
    status=$?
    printf '%s\n' "$output"
    [ "$status" -eq 0 ] || fail "appstreamcli ended with status $status"
    ! printf '%s\n' "$output" | grep -qE '^[EW]: ' || fail "appstreamcli found errors or warnings"
    ;;
versions)
    version=${3:?the version of the project}
    dist=$2/dist/linux
    changelog=$(sed -n '1s/^venalis (\([^)]*\)).*/\1/p' "$dist/changelog")
    [ "$changelog" = "$version" ] || fail "the changelog's newest entry is $changelog, the project is $version"
    release=$(grep -o '<release version="[^"]*"' "$dist/$id.metainfo.xml" | head -n 1 | cut -d'"' -f2)
    [ "$release" = "$version" ] || fail "the newest AppStream release is $release, the project is $version"
    grep -q '@PROJECT_VERSION@' "$dist/venalis.1.in" || fail "the manual page does not take the project's version"
    echo "version $version everywhere"
    ;;
package)
    need dpkg-deb
    build=$2
    cpack=${3:?the cpack program}
    folder=${4:?the folder for the package}
    rm -rf "$folder" && mkdir -p "$folder" || fail "cannot make $folder"
    "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$folder" >"$folder/cpack.log" 2>&1 ||
        fail "cpack could not make the package: $(cat "$folder/cpack.log")"
    package=$(ls "$folder"/venalis_*.deb 2>/dev/null | head -n 1)
    [ -n "$package" ] || fail "cpack made no venalis_*.deb"
    # Nothing of the test suite or the benchmark goes into the package.
    contents=$(dpkg-deb --contents "$package")
    ! printf '%s\n' "$contents" | grep -qE 'tst_|bench|fuzz|rendericon' || fail "the package holds test or tool files:
$contents"
    dpkg-deb --info "$package"
    ;;
lintian)
    need lintian
    package=$(ls "${2:?the folder of the package}"/venalis_*.deb 2>/dev/null | head -n 1)
    [ -n "$package" ] || fail "no venalis_*.deb in $2"
    echo "lintian $(lintian --version) on $(basename "$package"):"
    lintian --fail-on error --display-info "$package"
    status=$?
    [ "$status" -eq 0 ] || fail "lintian reported errors"
    ;;
*)
    fail "unknown check $kind"
    ;;
esac
echo "PASS: $kind"
