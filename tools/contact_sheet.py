#!/usr/bin/env python3
"""Renders all pictures of one folder of the generated resources into a single PNG: a grid
with each picture's name under it, to review a whole table at a glance.

  contact_sheet.py GEN_DIR FOLDER OUT.png [--cols 10] [--cell 200] [--first N] [--count N]
"""
import argparse
import base64
import os
import re
import subprocess
import sys
from xml.sax.saxutils import escape


def data_uri(path):
    with open(path, "rb") as f:
        return "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")


def natural(s):
    return [int(t) if t.isdigit() else t for t in re.split(r"(\d+)", s)]


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("gen")
    ap.add_argument("folder")
    ap.add_argument("out")
    ap.add_argument("--cols", type=int, default=10)
    ap.add_argument("--cell", type=int, default=200)
    ap.add_argument("--first", type=int, default=0)
    ap.add_argument("--count", type=int, default=0)
    ap.add_argument("--bg", default="#30384A")
    a = ap.parse_args(argv)
    d = os.path.join(a.gen, a.folder)
    names = sorted((f for f in os.listdir(d) if f.endswith(".png")), key=natural)
    names = names[a.first:]
    if a.count:
        names = names[:a.count]
    if not names:
        print("contact_sheet: no pictures in %s" % d, file=sys.stderr)
        return 1
    c = a.cell
    label = 26
    cols = min(a.cols, len(names))
    rows = (len(names) + cols - 1) // cols
    W, H = cols * c, rows * (c + label)
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             'width="%d" height="%d"><rect width="%d" height="%d" fill="%s"/>' % (W, H, W, H, a.bg)]
    for i, n in enumerate(names):
        x, y = (i % cols) * c, (i // cols) * (c + label)
        parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#000" stroke-opacity="0.3"/>' % (x + 2, y + 2, c - 4, c - 4))
        parts.append('<image x="%d" y="%d" width="%d" height="%d" preserveAspectRatio="xMidYMid meet" xlink:href="%s"/>'
                     % (x + 4, y + 4, c - 8, c - 8, data_uri(os.path.join(d, n))))
        parts.append('<text x="%d" y="%d" font-family="Inter" font-size="18" font-weight="700" fill="#FFF" '
                     'text-anchor="middle">%s</text>' % (x + c / 2, y + c + 18, escape(n[:-4])))
    parts.append("</svg>")
    # The pictures travel inside the SVG, which goes to the renderer on its standard input:
    # nothing is written beside them (GEN_DIR may be read, or installed, at the same time).
    if os.path.dirname(a.out):
        os.makedirs(os.path.dirname(a.out), exist_ok=True)
    r = subprocess.run(["rsvg-convert", "-o", a.out], input="\n".join(parts).encode("utf-8"))
    if r.returncode == 0:
        print("contact_sheet: %d pictures of %s in %s" % (len(names), a.folder, a.out))
    return r.returncode


if __name__ == "__main__":
    sys.exit(main())
