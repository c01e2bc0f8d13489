#!/usr/bin/env bash
# Rebuild the template workbook venalis.xls from its text source venalis.fods.
#
# Usage: tools/workbook/make-template.sh [SOURCE.fods [OUTPUT.xls]]
#   defaults: resources/workbook/venalis.fods -> resources/workbook/venalis.xls
#
# Needs LibreOffice (Debian: libreoffice-calc-nogui). The produced .xls is kept
# in the repository, so building Venalis itself never needs LibreOffice; run
# this by hand after editing the .fods and commit both files.
#
# LibreOffice runs headless with a private, throw-away user profile, so the
# script works as root, next to a running LibreOffice, and in parallel.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

src=${1:-$root/resources/workbook/venalis.fods}
out=${2:-$root/resources/workbook/venalis.xls}

soffice_bin=$(command -v soffice || command -v libreoffice || true)
if [[ -z $soffice_bin ]]; then
    echo "make-template: LibreOffice (soffice) is not installed" >&2
    exit 1
fi
if [[ ! -f $src ]]; then
    echo "make-template: no such file: $src" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/venalis-make-template.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/profile" "$work/in" "$work/out"

# Convert a copy named venalis.fods, so the result is always venalis.xls.
cp "$src" "$work/in/venalis.fods"

timeout 120 "$soffice_bin" \
    -env:UserInstallation="file://$work/profile" \
    --headless --norestore --nologo --nodefault \
    --convert-to xls:"MS Excel 97" \
    --outdir "$work/out" \
    "$work/in/venalis.fods" >"$work/log" 2>&1 || {
    cat "$work/log" >&2
    echo "make-template: LibreOffice failed" >&2
    exit 1
}

if [[ ! -s $work/out/venalis.xls ]]; then
    cat "$work/log" >&2
    echo "make-template: LibreOffice wrote no venalis.xls" >&2
    exit 1
fi

mkdir -p "$(dirname "$out")"
cp "$work/out/venalis.xls" "$out"
echo "make-template: wrote $out ($(stat -c %s "$out") bytes)"
