#!/usr/bin/env python3
"""Writes the Venalis logo, a friendly honey bee seen from above, to
resources/logo/venalis.svg (32 x 32) and, when rsvg-convert is available,
resources/logo/venalis-256.png.

The abdomen stripes are computed here as closed outlines that follow the
body's edge, so the SVG needs no clipping (Qt's SVG Tiny renderer has none).

Usage: python3 tools/art/make-logo.py
"""
import os
import shutil
import subprocess

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT_SVG = os.path.join(ROOT, "resources", "logo", "venalis.svg")
OUT_PNG = os.path.join(ROOT, "resources", "logo", "venalis-256.png")

CX = 16.0
# right half of the abdomen outline as cubic segments (x, y), top to bottom
ABDOMEN_RIGHT = [
    ((16.0, 14.2), (20.4, 14.2), (22.3, 18.0), (22.2, 21.6)),
    ((22.2, 21.6), (22.0, 25.4), (19.6, 28.9), (16.0, 29.9)),
]
INK = "#3a2614"
STRIPE = "#3b2818"


def cubic(p0, p1, p2, p3, t):
    u = 1 - t
    return (u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
            u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1])


def right_outline(n=200):
    pts = []
    for seg in ABDOMEN_RIGHT:
        for i in range(n):
            pts.append(cubic(*seg, i / n))
    pts.append(ABDOMEN_RIGHT[-1][3])
    return pts


OUTLINE = right_outline()


def half_width(y):
    """Half width of the abdomen at height y (0 outside)."""
    for (x0, y0), (x1, y1) in zip(OUTLINE, OUTLINE[1:]):
        if min(y0, y1) <= y <= max(y0, y1) and y0 != y1:
            t = (y - y0) / (y1 - y0)
            return x0 + t * (x1 - x0) - CX
    return 0.0


def band_curve(y0, sag):
    """Stripe edge: a shallow arc, lowest in the middle of the body."""
    return lambda dx: y0 + sag * (1 - (dx / 6.4) ** 2)


def meet(f):
    """dx > 0 where the edge curve f meets the body outline."""
    lo, hi = 0.0, 7.0
    for _ in range(60):
        mid = (lo + hi) / 2
        if half_width(f(mid)) > mid:
            lo = mid
        else:
            hi = mid
    return lo


def stripe(y_top, y_bottom, sag=0.9, n=16):
    top, bottom = band_curve(y_top, sag), band_curve(y_bottom, sag)
    a, b = meet(top), meet(bottom)
    pts = []
    for i in range(n + 1):                       # top edge, left to right
        dx = -a + 2 * a * i / n
        pts.append((CX + dx, top(dx)))
    ya, yb = top(a), bottom(b)
    for i in range(1, n):                        # right side along the body
        y = ya + (yb - ya) * i / n
        pts.append((CX + half_width(y), y))
    for i in range(n + 1):                       # bottom edge, right to left
        dx = b - 2 * b * i / n
        pts.append((CX + dx, bottom(dx)))
    for i in range(1, n):                        # left side along the body
        y = yb + (ya - yb) * i / n
        pts.append((CX - half_width(y), y))
    d = "M " + " L ".join(f"{x:.2f},{y:.2f}" for x, y in pts) + " Z"
    return f'    <path fill="{STRIPE}" d="{d}"/>\n'


def abdomen_path():
    (p0, c1, c2, p1), (_, c3, c4, p2) = ABDOMEN_RIGHT

    def m(p):
        return f"{2 * CX - p[0]:.2f},{p[1]:.2f}"

    def f(p):
        return f"{p[0]:.2f},{p[1]:.2f}"
    return (f"M {f(p0)} C {f(c1)} {f(c2)} {f(p1)} C {f(c3)} {f(c4)} {f(p2)} "
            f"C {m(c4)} {m(c3)} {m(p1)} C {m(c2)} {m(c1)} {m(p0)} Z")


WINGS = """
    <!-- fore and hind wing of the right side; the left side is its mirror -->
    <path fill="url(#hindwing)" stroke="#45627f" stroke-width="0.8" stroke-linejoin="round"
          d="M 19.2,14.6 C 22.4,14.1 26.6,14.3 28.1,16.1 C 29.1,17.5 27.6,19.3 24.8,19.1 C 22.2,18.9 20.2,17.4 19.2,15.9 Z"/>
    <path fill="none" stroke="#5d7b98" stroke-width="0.45" stroke-linecap="round"
          d="M 19.8,15.3 C 22.5,15.4 25,15.9 27.2,16.6"/>
    <path fill="url(#forewing)" stroke="#45627f" stroke-width="0.8" stroke-linejoin="round"
          d="M 18.6,12.2 C 21.3,7.9 26.2,4.4 29.4,5.2 C 31.3,5.7 31.1,8.3 29.1,10.2 C 26.3,12.8 22.2,14.4 19.2,14.7 Z"/>
    <path fill="none" stroke="#5d7b98" stroke-width="0.5" stroke-linecap="round" stroke-linejoin="round"
          d="M 19.4,12.4 C 21.6,9.4 24.6,7.1 27.4,6.4 C 28.8,6.1 29.6,6.6 29.2,7.5
             M 21.4,10.2 C 22.6,11 24.4,10.9 26.2,10 C 27.6,9.3 28.6,8.4 29.2,7.5
             M 23.9,8.1 L 24.5,10.6 M 26.1,6.8 L 26.4,9.9"/>
"""


def build_svg():
    s = ['<?xml version="1.0" encoding="UTF-8"?>\n'
         '<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny"\n'
         '     width="32" height="32" viewBox="0 0 32 32">\n'
         '  <title>Venalis</title>\n'
         '  <defs>\n'
         '    <linearGradient id="forewing" x1="0" y1="0" x2="0" y2="1">\n'
         '      <stop offset="0" stop-color="#ffffff"/>\n'
         '      <stop offset="1" stop-color="#c4def3"/>\n'
         '    </linearGradient>\n'
         '    <linearGradient id="hindwing" x1="0" y1="0" x2="0" y2="1">\n'
         '      <stop offset="0" stop-color="#f2f9ff"/>\n'
         '      <stop offset="1" stop-color="#bcd6ec"/>\n'
         '    </linearGradient>\n'
         '    <radialGradient id="body" cx="13.6" cy="18.2" r="10" gradientUnits="userSpaceOnUse">\n'
         '      <stop offset="0" stop-color="#ffe27a"/>\n'
         '      <stop offset="0.55" stop-color="#fbbf2e"/>\n'
         '      <stop offset="1" stop-color="#e39a12"/>\n'
         '    </radialGradient>\n'
         '    <radialGradient id="thorax" cx="14.6" cy="11.6" r="5.4" gradientUnits="userSpaceOnUse">\n'
         '      <stop offset="0" stop-color="#f6c15a"/>\n'
         '      <stop offset="1" stop-color="#b7741c"/>\n'
         '    </radialGradient>\n'
         '    <radialGradient id="head" cx="15" cy="6.6" r="4.4" gradientUnits="userSpaceOnUse">\n'
         '      <stop offset="0" stop-color="#6b4a2e"/>\n'
         '      <stop offset="1" stop-color="#3a2614"/>\n'
         '    </radialGradient>\n'
         '  </defs>\n']
    # wings: right side, then mirrored
    s.append('  <g>' + WINGS + '  </g>\n')
    s.append('  <g transform="translate(32,0) scale(-1,1)">' + WINGS + '  </g>\n')
    # antennae
    s.append(f'  <path fill="none" stroke="{INK}" stroke-width="0.9" stroke-linecap="round" '
             'd="M 14.6,5.4 C 14.2,3.6 13,2.4 11.4,2.2 M 17.4,5.4 C 17.8,3.6 19,2.4 20.6,2.2"/>\n')
    s.append(f'  <circle cx="11.3" cy="2.2" r="0.95" fill="{INK}"/>\n')
    s.append(f'  <circle cx="20.7" cy="2.2" r="0.95" fill="{INK}"/>\n')
    # abdomen with stripes and a highlight
    s.append(f'  <path fill="url(#body)" d="{abdomen_path()}"/>\n')
    s.append('  <g>\n')
    s.append(stripe(17.9, 19.6))
    s.append(stripe(21.9, 23.6))
    s.append(stripe(25.7, 27.2))
    s.append('  </g>\n')
    s.append(f'  <path fill="none" stroke="{INK}" stroke-width="1" stroke-linejoin="round" d="{abdomen_path()}"/>\n')
    s.append('  <ellipse cx="13.4" cy="21.2" rx="1" ry="2.2" fill="#ffffff" fill-opacity="0.45" '
             'transform="rotate(14 13.4 21.2)"/>\n')
    # thorax and head
    s.append(f'  <circle cx="16" cy="12.4" r="4.3" fill="url(#thorax)" stroke="{INK}"/>\n')
    s.append('  <path fill="none" stroke="#ffe0a0" stroke-width="0.7" stroke-linecap="round" '
             'stroke-opacity="0.8" d="M 13.6,10.9 C 14.3,9.6 15.4,9.1 16.6,9.1"/>\n')
    s.append(f'  <ellipse cx="16" cy="7.3" rx="3.7" ry="2.9" fill="url(#head)" stroke="{INK}"/>\n')
    # big friendly eyes with a catch light
    for side in (-1, 1):
        ex = 16 + side * 2.35
        s.append(f'  <ellipse cx="{ex:.2f}" cy="7.2" rx="1.45" ry="2.05" fill="#17110c" '
                 f'transform="rotate({side * -14} {ex:.2f} 7.2)"/>\n')
        s.append(f'  <circle cx="{ex - 0.35:.2f}" cy="6.5" r="0.5" fill="#ffffff"/>\n')
    s.append('</svg>\n')
    return "".join(s)


def main():
    os.makedirs(os.path.dirname(OUT_SVG), exist_ok=True)
    with open(OUT_SVG, "w", encoding="utf-8") as f:
        f.write(build_svg())
    print("wrote", os.path.relpath(OUT_SVG, ROOT))
    if shutil.which("rsvg-convert"):
        subprocess.run(["rsvg-convert", "-w", "256", "-h", "256", OUT_SVG, "-o", OUT_PNG], check=True)
        print("wrote", os.path.relpath(OUT_PNG, ROOT))


if __name__ == "__main__":
    main()
