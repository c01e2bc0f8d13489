#!/bin/bash
# Makes the fuzzers' seed corpora: a few tiny data files and pictures, good and damaged, so
# the fuzzers start from every way in. The seeds are committed; run this again only to change
# them. Needs ImageMagick (convert) and python3.
set -euo pipefail
cd "$(dirname "$0")"
data=corpus/datafile
pictures=corpus/picture
rm -rf "$data" "$pictures"
mkdir -p "$data" "$pictures"

# Data files: one line per wing, fourteen values separated by TAB.
row() {
    local col
    for col in $(seq 1 13); do printf '%s%s\t' "$col" "$1"; done
    printf '14%s' "$1"
}
{ row 1; printf '\r\n'; row 2; printf '\r\n'; } >"$data/two-wings.bee"
{ row 1; printf '\n'; row 2; } >"$data/lf-no-final-end.bee"
{ row 1; printf '\textra\tmore\r\n'; } >"$data/beyond-last-column.bee"
printf '1\t2\t3\r\n\r\n\t5\t\r\n' >"$data/incomplete-and-empty.bee"
printf '12,5\t"7"\t\xe9\xff\t \r\n' >"$data/single-byte-text.bee"
printf '1\t2\r\n\x00\x01\r\n' >"$data/control-characters.bee"
printf '1\t2\r3\t4' >"$data/lone-cr.bee"
for n in $(seq 1 51); do printf '%d\r\n' "$n"; done >"$data/fifty-one-lines.bee"

# Pictures: the formats a scanner writes, tiny, and the damage the loader must refuse.
convert -size 8x8 gradient:red-blue -strip -quality 60 "$pictures/tiny.jpg"
convert -size 8x8 gradient:red-blue -strip -quality 60 -interlace JPEG "$pictures/tiny-progressive.jpg"
convert -size 8x8 gradient:green-white -strip "BMP3:$pictures/tiny.bmp"
convert -size 8x8 gradient:green-white -strip -colors 4 -compress RLE "BMP3:$pictures/tiny-rle.bmp"
convert -size 8x8 gradient:green-white -strip "BMP2:$pictures/tiny-os2.bmp"
convert -size 8x8 gradient:yellow-black -strip "$pictures/tiny.png"
convert -size 8x8 gradient:yellow-black -strip "$pictures/tiny.gif"
convert -size 8x8 gradient:yellow-black -strip -compress lzw "$pictures/tiny.tif"
convert -size 8x8 gradient:yellow-black -strip -quality 50 "$pictures/tiny.webp"
convert -size 8x8 gradient:yellow-black -strip -monochrome "$pictures/tiny.xbm"
convert -size 32x32 xc: -seed 7 +noise Random -colorspace gray -strip -quality 50 "$pictures/cut.jpg"
convert -size 12x12 gradient:red-blue -strip "BMP3:$pictures/cut.bmp"

python3 - "$pictures" <<'EOF'
import struct, sys, zlib
folder = sys.argv[1]

def cut(name):
    path = f"{folder}/{name}"
    data = open(path, "rb").read()
    open(path, "wb").write(data[: len(data) // 2])

def write(name, data):
    open(f"{folder}/{name}", "wb").write(data)

cut("cut.jpg")
cut("cut.bmp")

# A JPEG frame header claiming 65000 x 65000 pixels over 8 x 8 of data.
jpeg = bytearray(open(f"{folder}/tiny.jpg", "rb").read())
frame = jpeg.index(b"\xff\xc0")
jpeg[frame + 5 : frame + 9] = struct.pack(">HH", 65000, 65000)
write("absurd.jpg", bytes(jpeg))

# A BMP header claiming the largest width and height it can state.
bmp = bytearray(open(f"{folder}/tiny.bmp", "rb").read())
bmp[18:26] = struct.pack("<ii", 0x7FFFFFFF, 0x7FFFFFFF)
write("absurd.bmp", bytes(bmp))

# A PNG header claiming 100000 x 100000 pixels, its checksum kept right.
png = bytearray(open(f"{folder}/tiny.png", "rb").read())
png[16:24] = struct.pack(">II", 100000, 100000)
png[29:33] = struct.pack(">I", zlib.crc32(bytes(png[12:29])))
write("absurd.png", bytes(png))
EOF

# Picture companions in the form the program writes them (keys in order, four-space indent),
# with "$SUM" where the data file's checksum goes: the companion target puts it in.
companions=corpus/companion
rm -rf "$companions"
mkdir -p "$companions"
python3 - "$companions" <<'EOF'
import json, sys
folder = sys.argv[1]

def wing(line, picture, width, height, ppmm=None, mixed=False):
    entry = {"line": line, "picture": picture, "width": width, "height": height, "mixed": mixed}
    if ppmm:
        entry["pixelsPerMillimetreX"], entry["pixelsPerMillimetreY"] = ppmm
    return entry

def write(name, wings, checksum="$SUM", version=1):
    root = {"format": "venalis-pictures", "version": version, "dataSha256": checksum, "wings": wings}
    text = json.dumps(root, indent=4, sort_keys=True, ensure_ascii=False) + "\n"
    open(f"{folder}/{name}", "wb").write(text.encode())

write("two-wings.pictures", [wing(1, "scans/Flügel 1, links.jpg", 1600, 1200, (23.62204724409449, 23.62204724409449)),
                             wing(2, "wing2.bmp", 640, 480, None, True)])
write("non-square.pictures", [wing(1, "../other/w1.tif", 2400, 1800, (23.6, 11.8))])
write("colon-name.pictures", [wing(50, ":x", 8, 6)])
write("absolute.pictures", [wing(3, "/scans/w3.jpg", 8, 6)])
write("no-wings.pictures", [])
write("stale.pictures", [wing(1, "w1.jpg", 8, 6)], checksum="00")
write("later-version.pictures", [wing(1, "w1.jpg", 8, 6)], version=2)
EOF

du -cb "$data" "$pictures" "$companions" | tail -n 1
