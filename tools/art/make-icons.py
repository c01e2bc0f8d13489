#!/usr/bin/env python3
"""Writes the twelve 32 x 32 toolbar icons into resources/icons/.

All icons share one palette and a few building blocks (folder, sheet,
picture, guide card, pin), so the set stays consistent. The output uses only
what Qt's SVG renderer (SVG Tiny 1.2) draws: paths without arcs, rects,
circles, ellipses, lines, polygons, groups, transforms, solid paint and
linear gradients.

Usage: python3 tools/art/make-icons.py
"""
import os
import re

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "resources", "icons")

# name: (top colour, bottom colour); gradients run top to bottom
GRADIENTS = {
    "paper":    ("#ffffff", "#e4eaf1"),
    "fback":    ("#eaa93a", "#d48a1a"),
    "ffront":   ("#ffd77a", "#f3ae35"),
    "sky":      ("#a9dcff", "#6cbcf5"),
    "hill":     ("#7fd27c", "#3f9f4c"),
    "hill2":    ("#5cb868", "#2f8540"),
    "blue":     ("#5aa6f5", "#2566cf"),
    "green":    ("#5fcf86", "#239451"),
    "red":      ("#ff7b67", "#d5352a"),
    "grey":     ("#e1e5ea", "#a7afb9"),
    "wing":     ("#eaf4fd", "#c9def2"),
    "star":     ("#ffe98a", "#f7b52c"),
    "wood":     ("#d79a5a", "#a9642b"),
    "dark":     ("#4b5a6e", "#2c3644"),
    "metal":    ("#f1f4f7", "#b9c3ce"),
    "frame":    ("#ffffff", "#d5dde6"),
}

INK = "#3b4756"        # outline of paper-like bodies
FOLDER_INK = "#8a5a10"
BLUE_INK = "#1b4a95"
GREEN_INK = "#17663a"
RED_INK = "#8f2219"
GREY_INK = "#5c6672"
VEIN = "#35506e"


def svg(body):
    used = sorted(set(re.findall(r"url\(#(\w+)\)", body)))
    defs = []
    for name in used:
        top, bottom = GRADIENTS[name]
        defs.append(
            f'    <linearGradient id="{name}" x1="0" y1="0" x2="0" y2="1">\n'
            f'      <stop offset="0" stop-color="{top}"/>\n'
            f'      <stop offset="1" stop-color="{bottom}"/>\n'
            f'    </linearGradient>')
    defs_txt = ("  <defs>\n" + "\n".join(defs) + "\n  </defs>\n") if defs else ""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny"\n'
            '     width="32" height="32" viewBox="0 0 32 32">\n'
            + defs_txt + body + "</svg>\n")


# ---------------------------------------------------------------- blocks

def folder_back():
    return (f'  <path fill="url(#fback)" stroke="{FOLDER_INK}" stroke-linejoin="round" '
            'd="M 2.5,7 Q 2.5,5.5 4,5.5 L 10.5,5.5 L 13,8 L 27.5,8 Q 29,8 29,9.5 '
            'L 29,26.5 Q 29,27.5 28,27.5 L 3.5,27.5 Q 2.5,27.5 2.5,26.5 Z"/>\n')


def folder_front():
    return (f'  <path fill="url(#ffront)" stroke="{FOLDER_INK}" stroke-linejoin="round" '
            'd="M 6,14.5 L 30.2,14.5 Q 31.2,14.5 31,15.5 L 28.4,26.7 Q 28.2,27.5 27.4,27.5 '
            'L 3.3,27.5 Q 2.3,27.5 2.5,26.6 L 5,15.3 Q 5.2,14.5 6,14.5 Z"/>\n'
            '  <path fill="none" stroke="#ffeaa8" stroke-linecap="round" '
            'd="M 6.6,15.6 L 29.4,15.6"/>\n')


def landscape(x, y, w, h, sun=True):
    """A small picture: sky, sun and two hills inside the box (no frame)."""
    s = (f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" fill="url(#sky)"/>\n')
    if sun:
        s += (f'  <circle cx="{x + w * 0.72:.2f}" cy="{y + h * 0.3:.2f}" r="{max(1.4, h * 0.14):.2f}" '
              'fill="#ffd54a" stroke="#e0a100" stroke-width="0.6"/>\n')
    # far hill and near hill
    s += (f'  <path fill="url(#hill2)" d="M {x},{y + h * 0.62:.2f} '
          f'Q {x + w * 0.3:.2f},{y + h * 0.28:.2f} {x + w * 0.62:.2f},{y + h * 0.7:.2f} '
          f'L {x + w * 0.62:.2f},{y + h} L {x},{y + h} Z"/>\n')
    s += (f'  <path fill="url(#hill)" d="M {x + w * 0.18:.2f},{y + h} '
          f'Q {x + w * 0.62:.2f},{y + h * 0.36:.2f} {x + w},{y + h * 0.58:.2f} '
          f'L {x + w},{y + h} Z"/>\n')
    return s


def mini_wing(tx, ty, k):
    """A bee forewing, base at the left, tip to the upper right, in a
    24 x 14 box (local units)."""
    return (f'  <g transform="translate({tx},{ty}) scale({k})">\n'
            f'    <path fill="url(#wing)" stroke="{VEIN}" stroke-width="{1.1 / k:.3f}" stroke-linejoin="round" '
            'd="M 0.5,10.5 Q 7,2.6 16.5,1.4 C 21.5,0.8 24.2,3 23.4,6.2 '
            'C 22.4,9.8 15,12.8 8,12.6 Q 2.6,12.4 0.5,10.5 Z"/>\n'
            f'    <path fill="none" stroke="{VEIN}" stroke-width="{0.95 / k:.3f}" stroke-linecap="round" '
            'stroke-linejoin="round" '
            'd="M 1.6,9.8 Q 6.5,4.6 12.5,3.6 L 19.6,3.2 Q 21.6,4.6 19.8,6.6 L 14,7.9 Q 7,8.6 2,10.6 '
            'M 12.5,3.6 L 14,7.9 M 16.6,3.4 L 17.4,7.2"/>\n'
            '  </g>\n')


WING_JUNCTION = (17.4, 7.2)


def guide_card(x, y, w, h, chevron=True):
    """The guide window: a card with a wing drawing and a '>' marker."""
    s = (f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="2" '
         f'fill="url(#paper)" stroke="{INK}"/>\n')
    k = (w - 3) / 24.0
    wx = x + 1.5
    wy = y + (h - 14 * k) / 2
    s += mini_wing(round(wx, 2), round(wy, 2), round(k, 3))
    if chevron:
        # junction dot and the '>' pointing at it
        jx = wx + WING_JUNCTION[0] * k
        jy = wy + WING_JUNCTION[1] * k
        pts = (f'{jx - 5.0:.2f},{jy - 3.3:.2f} {jx - 1.8:.2f},{jy:.2f} '
               f'{jx - 5.0:.2f},{jy + 3.3:.2f}')
        s += (f'  <polyline fill="none" stroke="#ffffff" stroke-width="3.4" stroke-linecap="round" '
              f'stroke-linejoin="round" points="{pts}"/>\n')
        s += (f'  <polyline fill="none" stroke="#e0462f" stroke-width="1.8" stroke-linecap="round" '
              f'stroke-linejoin="round" points="{pts}"/>\n')
        s += (f'  <circle cx="{jx:.2f}" cy="{jy:.2f}" r="1.4" fill="#e0462f" stroke="{RED_INK}" '
              'stroke-width="0.6"/>\n')
    return s


def nav_card(x, y, w, h):
    """The navigation window: a picture with a frame marking the part in view."""
    s = (f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="1.5" '
         f'fill="url(#frame)" stroke="{INK}"/>\n')
    s += landscape(x + 1.5, y + 1.5, w - 3, h - 3)
    fx, fy = x + w * 0.42, y + h * 0.22
    fw, fh = w * 0.42, h * 0.46
    s += (f'  <rect x="{fx:.2f}" y="{fy:.2f}" width="{fw:.2f}" height="{fh:.2f}" '
          'fill="#ffffff" fill-opacity="0.35" stroke="#ffffff" stroke-width="2.6"/>\n')
    s += (f'  <rect x="{fx:.2f}" y="{fy:.2f}" width="{fw:.2f}" height="{fh:.2f}" '
          'fill="none" stroke="#e0462f" stroke-width="1.4"/>\n')
    return s


def pin(on):
    """Push pin. Off: grey, tilted, standing free with its needle showing.
    On: red, upright and pushed in (needle hidden), with a small shadow."""
    if on:
        fill, ink, shine = "url(#red)", RED_INK, "#ffb3a8"
        head = (f'  <ellipse cx="22.6" cy="15.6" rx="5.6" ry="1.5" fill="#000000" fill-opacity="0.25"/>\n')
        g_open = '  <g transform="translate(21.5,21.4)">\n'
        needle = ''
    else:
        fill, ink, shine = "url(#grey)", GREY_INK, "#ffffff"
        head = ""
        g_open = '  <g transform="translate(27.4,17.2) rotate(-28)">\n'
        needle = ('    <line x1="0" y1="-6.5" x2="0" y2="-0.2" stroke="#7d8791" stroke-width="1.2" '
                  'stroke-linecap="round"/>\n')
    body = (g_open + needle +
            # lower disc
            f'    <rect x="-5" y="-9" width="10" height="2.6" rx="1.2" fill="{fill}" stroke="{ink}"/>\n'
            # waist
            f'    <path fill="{fill}" stroke="{ink}" stroke-linejoin="round" '
            'd="M -2.6,-9 L -2,-12.6 L 2,-12.6 L 2.6,-9 Z"/>\n'
            # top cap
            f'    <rect x="-3.8" y="-15.8" width="7.6" height="3.4" rx="1.5" fill="{fill}" stroke="{ink}"/>\n'
            f'    <line x1="-2.2" y1="-14.6" x2="1" y2="-14.6" stroke="{shine}" stroke-linecap="round"/>\n'
            '  </g>\n')
    return head + body


# ---------------------------------------------------------------- icons

def icon_open_picture():
    s = folder_back()
    # the picture card, slightly tilted, standing in the folder
    s += '  <g transform="rotate(-7 16 11)">\n'
    s += (f'  <rect x="7.5" y="3.5" width="18" height="14" rx="1" fill="url(#frame)" stroke="{INK}"/>\n')
    s += landscape(9, 5, 15, 11).replace("  <", "    <")
    s += '  </g>\n'
    s += folder_front()
    return s


def icon_export():
    s = (f'  <rect x="2.5" y="3.5" width="20" height="25" rx="1.5" fill="url(#paper)" stroke="{INK}"/>\n'
         f'  <path fill="url(#green)" d="M 3,8.5 L 3,5 Q 3,4 4,4 L 21,4 Q 22,4 22,5 L 22,8.5 Z"/>\n'
         f'  <line x1="3" y1="8.5" x2="22" y2="8.5" stroke="{GREEN_INK}"/>\n'
         '  <g stroke="#9aa7b6" stroke-width="1">\n'
         '    <line x1="3" y1="13.5" x2="22" y2="13.5"/>\n'
         '    <line x1="3" y1="18.5" x2="22" y2="18.5"/>\n'
         '    <line x1="3" y1="23.5" x2="22" y2="23.5"/>\n'
         '    <line x1="9.5" y1="9" x2="9.5" y2="28"/>\n'
         '    <line x1="16" y1="9" x2="16" y2="28"/>\n'
         '  </g>\n'
         f'  <rect x="2.5" y="3.5" width="20" height="25" rx="1.5" fill="none" stroke="{INK}"/>\n'
         # arrow out to the right
         f'  <path fill="url(#blue)" stroke="{BLUE_INK}" stroke-linejoin="round" '
         'd="M 13.5,17.5 L 21.5,17.5 L 21.5,12.5 L 30.5,20.5 L 21.5,28.5 L 21.5,23.5 L 13.5,23.5 Z"/>\n'
         '  <path fill="none" stroke="#a9d0fb" stroke-linecap="round" stroke-linejoin="round" '
         'd="M 14.6,18.6 L 22.6,18.6 L 22.6,15"/>\n')
    return s


def icon_guide():
    return guide_card(2.5, 5.5, 27, 21)


def icon_guide_pin(on):
    return guide_card(2.5, 11.5, 22, 18, chevron=True) + pin(on)


def icon_new():
    s = (f'  <path fill="url(#paper)" stroke="{INK}" stroke-linejoin="round" '
         'd="M 6.5,3.5 L 19.5,3.5 L 25.5,9.5 L 25.5,28.5 L 6.5,28.5 Z"/>\n'
         f'  <path fill="#cfd8e3" stroke="{INK}" stroke-linejoin="round" '
         'd="M 19.5,3.5 L 19.5,9.5 L 25.5,9.5 Z"/>\n')
    # star
    import math
    cx, cy, ro, ri = 23.5, 22.5, 7.6, 3.4
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = ro if i % 2 == 0 else ri
        pts.append(f"{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}")
    s += (f'  <polygon fill="url(#star)" stroke="#9a6200" stroke-linejoin="round" '
          f'points="{" ".join(pts)}"/>\n')
    return s


def icon_open_data():
    s = folder_back()
    s += '  <g transform="rotate(-6 16 11)">\n'
    s += (f'    <rect x="7.5" y="2.5" width="17" height="16" rx="1" fill="url(#paper)" stroke="{INK}"/>\n'
          '    <g stroke="#4f86c9" stroke-width="1.4" stroke-linecap="round">\n'
          '      <line x1="10" y1="6" x2="14" y2="6"/>\n'
          '      <line x1="16.5" y1="6" x2="22" y2="6"/>\n'
          '      <line x1="10" y1="9" x2="14" y2="9"/>\n'
          '      <line x1="16.5" y1="9" x2="22" y2="9"/>\n'
          '      <line x1="10" y1="12" x2="14" y2="12"/>\n'
          '      <line x1="16.5" y1="12" x2="22" y2="12"/>\n'
          '    </g>\n'
          '  </g>\n')
    s += folder_front()
    return s


def icon_save():
    return (f'  <path fill="url(#blue)" stroke="{BLUE_INK}" stroke-linejoin="round" '
            'd="M 5,3.5 L 24.5,3.5 L 28.5,7.5 L 28.5,27 Q 28.5,28.5 27,28.5 L 5,28.5 '
            'Q 3.5,28.5 3.5,27 L 3.5,5 Q 3.5,3.5 5,3.5 Z"/>\n'
            # metal shutter
            f'  <rect x="9.5" y="3.5" width="13" height="8" fill="url(#metal)" stroke="{BLUE_INK}"/>\n'
            '  <rect x="17" y="5" width="3" height="5" fill="#4b5a6e"/>\n'
            # label
            f'  <rect x="7.5" y="15.5" width="17" height="13" rx="1" fill="url(#paper)" stroke="{BLUE_INK}"/>\n'
            '  <g stroke="#8fa3bb" stroke-linecap="round">\n'
            '    <line x1="10" y1="19.5" x2="22" y2="19.5"/>\n'
            '    <line x1="10" y1="22.5" x2="22" y2="22.5"/>\n'
            '    <line x1="10" y1="25.5" x2="18" y2="25.5"/>\n'
            '  </g>\n')


def icon_exit():
    return (
        # door frame with the dark doorway
        f'  <rect x="4.5" y="2.5" width="16" height="27" rx="1" fill="url(#dark)" stroke="#1f2731"/>\n'
        # the open door leaf, hinged on the left
        '  <path fill="url(#wood)" stroke="#5a3210" stroke-linejoin="round" '
        'd="M 4.5,2.5 L 13.5,5.5 L 13.5,30.5 L 4.5,29.5 Z"/>\n'
        '  <circle cx="11.6" cy="17.5" r="1.1" fill="#ffd54a" stroke="#8a5a10" stroke-width="0.6"/>\n'
        # arrow going out
        f'  <path fill="url(#red)" stroke="{RED_INK}" stroke-linejoin="round" '
        'd="M 15.5,13.5 L 22.5,13.5 L 22.5,9 L 30.5,16.5 L 22.5,24 L 22.5,19.5 L 15.5,19.5 Z"/>\n'
        '  <path fill="none" stroke="#ffc2b8" stroke-linecap="round" stroke-linejoin="round" '
        'd="M 16.6,14.6 L 23.6,14.6 L 23.6,11.6"/>\n')


def icon_navigation():
    return nav_card(2.5, 5.5, 27, 21)


def icon_navi_pin(on):
    return nav_card(2.5, 11.5, 22, 18) + pin(on)


ICONS = {
    "01-open-picture.svg": icon_open_picture,
    "02-export.svg": icon_export,
    "03-guide-pin-off.svg": lambda: icon_guide_pin(False),
    "04-guide.svg": icon_guide,
    "05-guide-pin-on.svg": lambda: icon_guide_pin(True),
    "06-new.svg": icon_new,
    "07-open-data.svg": icon_open_data,
    "08-save.svg": icon_save,
    "09-exit.svg": icon_exit,
    "10-navigation.svg": icon_navigation,
    "11-navi-pin-off.svg": lambda: icon_navi_pin(False),
    "12-navi-pin-on.svg": lambda: icon_navi_pin(True),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in ICONS.items():
        with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
            f.write(svg(make()))
        print("wrote", os.path.relpath(os.path.join(OUT, name), ROOT))


if __name__ == "__main__":
    main()
