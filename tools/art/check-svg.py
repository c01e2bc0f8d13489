#!/usr/bin/env python3
"""Checks the program's SVG artwork: well-formed XML, only the SVG Tiny 1.2
features Qt's renderer handles (no filters, masks, clip paths, markers,
patterns, style sheets, text or elliptical arcs), the expected size, and
that rsvg-convert renders it.

Usage: python3 tools/art/check-svg.py      (exit code 0 = all good)
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
NS = "{http://www.w3.org/2000/svg}"

ALLOWED = {"svg", "g", "defs", "title", "desc", "path", "rect", "circle", "ellipse",
           "line", "polyline", "polygon", "linearGradient", "radialGradient", "stop"}
BANNED_ATTRS = {"style", "filter", "mask", "clip-path", "marker-start", "marker-mid",
                "marker-end", "class"}

SIZES = {  # glob: (width, height)
    "resources/icons/*.svg": ("32", "32"),
    "resources/logo/*.svg": ("32", "32"),
    "resources/guide/*.svg": ("310", "159"),
}


def check(path, size):
    problems = []
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        return [f"not well-formed XML: {e}"]
    if root.tag != NS + "svg":
        problems.append("root element is not an SVG <svg>")
    w, h = size
    if root.get("width") != w or root.get("height") != h or root.get("viewBox") != f"0 0 {w} {h}":
        problems.append(f"expected width={w} height={h} viewBox='0 0 {w} {h}'")
    ids = set()
    for el in root.iter():
        tag = el.tag.replace(NS, "")
        if tag not in ALLOWED:
            problems.append(f"element <{tag}> is not used by this artwork")
        for a in el.attrib:
            if a in BANNED_ATTRS:
                problems.append(f"<{tag}> has attribute {a}")
        if el.get("id"):
            ids.add(el.get("id"))
        d = el.get("d")
        if d and re.search(r"[AaSsTt]", d):  # arcs (and smooth curves, kept out for simplicity)
            problems.append(f"<{tag}> path uses arc or smooth-curve commands")
    for el in root.iter():
        for a, v in el.attrib.items():
            for ref in re.findall(r"url\(#([^)]+)\)", v):
                if ref not in ids:
                    problems.append(f"reference to missing #{ref}")
    if shutil.which("rsvg-convert"):
        with tempfile.TemporaryDirectory() as tmp:
            r = subprocess.run(["rsvg-convert", path, "-o", os.path.join(tmp, "x.png")],
                               capture_output=True, text=True)
            if r.returncode != 0:
                problems.append("rsvg-convert failed: " + r.stderr.strip())
    else:
        problems.append("rsvg-convert not installed (apt-get install librsvg2-bin)")
    return problems


def main():
    bad = 0
    count = 0
    for pattern, size in SIZES.items():
        for path in sorted(glob.glob(os.path.join(ROOT, pattern))):
            count += 1
            rel = os.path.relpath(path, ROOT)
            problems = check(path, size)
            print(("ok   " if not problems else "FAIL ") + rel)
            for p in problems:
                print("       " + p)
            bad += bool(problems)
    print(f"{count - bad} passed, {bad} failed")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
