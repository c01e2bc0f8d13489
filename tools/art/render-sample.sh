#!/usr/bin/env bash
# Renders the sample "scan" samples/wing.jpg from the guide drawing
# resources/guide/wing.svg at 8x (2480 x 1272 px), restyled to look like a
# scanned slide: warm paper background, brown veins, faint membrane, a soft
# focus, slight uneven lighting and fine grain.
#
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert.
# Re-runnable: the random grain uses fixed seeds, so the output is repeatable.
# Usage: tools/art/render-sample.sh [output.jpg]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
src="$root/resources/guide/wing.svg"
out="${1:-$root/samples/wing.jpg}"
scale=8
quality=88

for tool in rsvg-convert convert; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
done

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# 1. Restyle the drawing: paper instead of white, tinted membrane, brown
#    veins, a paler margin line and a warmer pterostigma.
sed -e 's/fill="#ffffff"/fill="#efe8da"/' \
    -e 's/fill="#eef0ec"/fill="#dcd5c6"/' \
    -e 's/stroke="#6a6660"/stroke="#8a7d6b"/' \
    -e 's/#2b2622/#3b2c20/g' \
    -e 's/stroke="#a39b8f"/stroke="#b2a58f"/' \
    -e 's/fill="#ddd0b4"/fill="#b99a6a"/' \
    "$src" > "$tmp/scan.svg"

# 2. Render at 8x. A junction at drawing pixel (x, y) lands at about
#    (8x + 4, 8y + 4) here.
rsvg-convert -z "$scale" "$tmp/scan.svg" -o "$tmp/sharp.png"
w="$(convert "$tmp/sharp.png" -format '%w' info:)"
h="$(convert "$tmp/sharp.png" -format '%h' info:)"

# 3. Slow, blotchy variation of the paper / lighting (a coarse fractal
#    enlarged), and a slight darkening towards the corners like a flatbed lid.
convert -size $((w / 16))x$((h / 16)) -seed 11 plasma:grey46-grey54 \
        -colorspace Gray -blur 0x3 -resize "${w}x${h}!" "$tmp/blotch.png"
convert -size "${w}x${h}" radial-gradient:grey55-grey45 "$tmp/vignette.png"

# 4. Soften the edges (scanner optics), apply lighting, add fine grain.
convert "$tmp/sharp.png" -alpha remove -alpha off \
        -blur 0x2.2 \
        "$tmp/blotch.png" -compose Overlay -composite \
        "$tmp/vignette.png" -compose SoftLight -composite \
        -seed 5 -attenuate 0.45 +noise Gaussian \
        -blur 0x0.7 \
        -modulate 100,92 \
        -strip -sampling-factor 4:2:0 -interlace JPEG -quality "$quality" \
        "$out"

printf 'wrote %s (%s, %s bytes)\n' "$out" \
    "$(convert "$out" -format '%wx%h' info:)" "$(wc -c < "$out")"
