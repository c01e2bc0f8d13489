#!/usr/bin/env python3
"""Renders every SVG of the artwork with Qt's own SVG renderer (QtSvg, via
PyQt6) so it can be compared with the rsvg-convert output; Qt prints a
"qt.svg" warning for anything it does not understand.

Needs PyQt6 with QtSvg (Debian: python3-pyqt6.qtsvg; run with /usr/bin/python3).
Usage: /usr/bin/python3 tools/art/render-with-qt.py [out-dir]   (default /tmp/venalis-qt)
"""
import glob
import os
import sys

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from PyQt6.QtCore import QRectF, Qt          # noqa: E402
from PyQt6.QtGui import QGuiApplication, QImage, QPainter  # noqa: E402
from PyQt6.QtSvg import QSvgRenderer         # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def render(path, out, w, h):
    r = QSvgRenderer(path)
    if not r.isValid():
        print("INVALID", path)
        return False
    img = QImage(w, h, QImage.Format.Format_ARGB32)
    img.fill(Qt.GlobalColor.transparent)
    p = QPainter(img)
    p.setRenderHint(QPainter.RenderHint.Antialiasing)
    r.render(p, QRectF(0, 0, w, h))
    p.end()
    img.save(out)
    return True


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "/tmp/venalis-qt"
    os.makedirs(out_dir, exist_ok=True)
    app = QGuiApplication(sys.argv)  # noqa: F841
    ok = True
    jobs = [(p, 32, 32) for p in sorted(glob.glob(os.path.join(ROOT, "resources/icons/*.svg")))]
    jobs += [(p, 128, 128) for p in sorted(glob.glob(os.path.join(ROOT, "resources/icons/*.svg")))]
    logo = os.path.join(ROOT, "resources/logo/venalis.svg")
    jobs += [(logo, 32, 32), (logo, 120, 160)]
    jobs += [(os.path.join(ROOT, "resources/guide/wing.svg"), 310, 159)]
    for path, w, h in jobs:
        name = os.path.splitext(os.path.basename(path))[0]
        out = os.path.join(out_dir, f"{name}-{w}x{h}.png")
        ok &= render(path, out, w, h)
    print("rendered into", out_dir)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
