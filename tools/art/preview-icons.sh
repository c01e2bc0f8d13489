#!/usr/bin/env bash
# Makes a contact sheet of the toolbar icons (1x on light and dark, and 4x)
# for checking them by eye. Usage: tools/art/preview-icons.sh [out.png]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:-/tmp/venalis-icons.png}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
i=0
for svg in "$root"/resources/icons/*.svg; do
    n="$(printf '%02d' "$i")"
    rsvg-convert -w 32 -h 32 "$svg" -o "$tmp/s$n.png"
    rsvg-convert -w 128 -h 128 "$svg" -o "$tmp/b$n.png"
    i=$((i + 1))
done
convert "$tmp"/s*.png -background '#f3f3f3' -bordercolor '#f3f3f3' -border 6 +append "$tmp/light.png"
convert "$tmp"/s*.png -background '#2b2d31' -bordercolor '#2b2d31' -border 6 +append "$tmp/dark.png"
convert "$tmp"/b0[0-5].png -background '#ffffff' -bordercolor '#ffffff' -border 8 +append "$tmp/big1.png"
convert "$tmp"/b0[6-9].png "$tmp"/b1*.png -background '#ffffff' -bordercolor '#ffffff' -border 8 +append "$tmp/big2.png"
convert "$tmp/big1.png" "$tmp/big2.png" -append "$tmp/big.png"
convert "$tmp/light.png" "$tmp/dark.png" -background white -append "$tmp/small.png"
convert "$tmp/small.png" -filter point -resize 200% "$tmp/small2.png"
convert "$tmp/small2.png" "$tmp/big.png" -background white -gravity west -append "$out"
echo "$out"
