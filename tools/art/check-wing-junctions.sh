#!/usr/bin/env bash
# Renders resources/guide/wing.svg at its own size (310 x 159) and checks that
# the pixel at each of the seven junctions A..G is dark (on a vein).
# Usage: tools/art/check-wing-junctions.sh     (exit code 0 = all dark)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
svg="$root/resources/guide/wing.svg"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

rsvg-convert "$svg" -o "$tmp/wing.png"
size="$(convert "$tmp/wing.png" -format '%wx%h' info:)"
if [ "$size" != "310x159" ]; then
    echo "wing.svg renders at $size, expected 310x159" >&2
    exit 1
fi

# name x y
points="A 94 26
B 260 36
C 165 65
D 186 76
E 202 75
F 166 38
G 162 104"

limit=35   # brightness in percent; veins are ~15 %, membrane ~94 %
fail=0
while read -r name x y; do
    # mean brightness (0..100) of the pixel, alpha flattened on white
    b="$(convert "$tmp/wing.png" -background white -flatten -colorspace Gray \
         -format "%[fx:round(100*p{$x,$y}.intensity)]" info:)"
    rgb="$(convert "$tmp/wing.png" -format "%[pixel:p{$x,$y}]" info:)"
    if [ "$b" -le "$limit" ]; then verdict=dark; else verdict=LIGHT; fail=1; fi
    printf '%s (%3d,%3d)  %-22s brightness %3s%%  %s\n' "$name" "$x" "$y" "$rgb" "$b" "$verdict"
done <<< "$points"

if [ "$fail" -ne 0 ]; then
    echo "some junctions are not on a vein" >&2
    exit 1
fi
echo "all seven junctions are vein-dark"
