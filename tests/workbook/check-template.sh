#!/usr/bin/env bash
# Check the template workbook that "Export data" opens.
#
# Usage: tests/workbook/check-template.sh PATH/TO/venalis.xls
#
# LibreOffice reads the workbook and writes its first sheet as CSV; the check
# then wants
#   - row 1, columns A-N: exactly A(x) A(y) B(x) B(y) ... G(x) G(y), in order;
#   - rows 2 on, columns A-N: empty, since the user pastes there at A2.
#
# Exit status: 0 passed, 1 failed, 77 skipped (LibreOffice is not installed).
set -uo pipefail

readonly headings=(A\(x\) A\(y\) B\(x\) B\(y\) C\(x\) C\(y\) D\(x\) D\(y\)
                   E\(x\) E\(y\) F\(x\) F\(y\) G\(x\) G\(y\))

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [[ $# -ne 1 ]]; then
    echo "usage: $0 PATH/TO/venalis.xls" >&2
    exit 2
fi
xls=$1
[[ -f $xls ]] || fail "no such file: $xls"

soffice_bin=$(command -v soffice || command -v libreoffice || true)
if [[ -z $soffice_bin ]]; then
    echo "SKIP: LibreOffice is not installed"
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/venalis-check-template.XXXXXX") ||
    fail "cannot make a temporary folder"
trap 'rm -rf "$work"' EXIT
mkdir "$work/profile" "$work/in" "$work/out"
cp "$xls" "$work/in/template.xls" || fail "cannot copy $xls"

# CSV: comma-separated, double quotes around text where needed, UTF-8 (76).
# A private profile keeps this independent of any LibreOffice already running.
if ! timeout 120 "$soffice_bin" \
        -env:UserInstallation="file://$work/profile" \
        --headless --norestore --nologo --nodefault \
        --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' \
        --outdir "$work/out" \
        "$work/in/template.xls" >"$work/log" 2>&1; then
    cat "$work/log" >&2
    fail "LibreOffice could not convert $xls to CSV (or took over 120 s)"
fi
csv=$work/out/template.csv
[[ -f $csv ]] || { cat "$work/log" >&2; fail "LibreOffice wrote no CSV for $xls; is it a spreadsheet?"; }

# Split one CSV line into the array `fields`, dropping the quotes LibreOffice
# puts around text. The headings hold no commas, so a plain split is enough.
split_line() {
    local line=${1%$'\r'} f
    IFS=, read -r -a fields <<<"$line"
    for f in "${!fields[@]}"; do
        f_val=${fields[$f]}
        if [[ $f_val == \"*\" ]]; then
            f_val=${f_val#\"}
            f_val=${f_val%\"}
        fi
        fields[$f]=$f_val
    done
}

lineno=0
while IFS= read -r line || [[ -n $line ]]; do
    lineno=$((lineno + 1))
    if [[ $lineno -eq 1 ]]; then
        line=${line#$'\xef\xbb\xbf'}
        split_line "$line"
        for i in "${!headings[@]}"; do
            col=$(printf "\\x$(printf %x $((65 + i)))")
            got=${fields[$i]-}
            [[ $got == "${headings[$i]}" ]] ||
                fail "cell ${col}1 holds '$got', expected '${headings[$i]}' (row 1: ${line:0:200})"
        done
    else
        split_line "$line"
        for i in "${!headings[@]}"; do
            if [[ -n ${fields[$i]-} ]]; then
                col=$(printf "\\x$(printf %x $((65 + i)))")
                fail "cell ${col}${lineno} holds '${fields[$i]}'; rows from 2 on must be empty in columns A to N"
            fi
        done
    fi
done <"$csv"

[[ $lineno -ge 1 ]] || fail "$xls has an empty first sheet"

echo "PASS: $xls has the headings ${headings[*]} in row 1 and empty rows below"
exit 0
