#!/usr/bin/env python3
"""Lay pictures out on one sheet (over a checkerboard, so transparency shows) to judge them together.

usage: contact-sheet.py OUT.png [PICTURE ...]   (default: every picture under Resources/studio/)
Pictures keep their pixel size unless larger than a cell; the sheet is for looking, not for shipping.
"""

import base64
import html
import os
import struct
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
STUDIO = os.path.join(ROOT, "Resources", "studio")
CELL = 300
LABEL = 22
COLUMNS = 5


def picture_size(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        return struct.unpack(">II", data[16:24])
    pos = 2  # JPEG: walk the segments to the frame header
    while pos + 9 < len(data):
        marker, length = data[pos + 1], struct.unpack(">H", data[pos + 2:pos + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            height, width = struct.unpack(">HH", data[pos + 5:pos + 9])
            return width, height
        pos += 2 + length
    raise ValueError(f"{path}: not a PNG or JPEG picture")


def default_pictures():
    found = []
    for folder, _, names in os.walk(STUDIO):
        for name in names:
            if name.endswith((".png", ".jpg")) and "_h." not in name:
                found.append(os.path.join(folder, name))
    return sorted(found)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    out, pictures = sys.argv[1], sys.argv[2:] or default_pictures()
    rows = (len(pictures) + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * CELL, rows * (CELL + LABEL)
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">',
             '<defs><pattern id="check" width="20" height="20" patternUnits="userSpaceOnUse">'
             '<rect width="20" height="20" fill="#ffffff"/><rect width="10" height="10" fill="#dddddd"/>'
             '<rect x="10" y="10" width="10" height="10" fill="#dddddd"/></pattern></defs>',
             f'<rect width="{width}" height="{height}" fill="url(#check)"/>']
    for index, path in enumerate(pictures):
        w, h = picture_size(path)
        scale = min(1.0, (CELL - 10) / w, (CELL - 10) / h)
        x0, y0 = (index % COLUMNS) * CELL, (index // COLUMNS) * (CELL + LABEL)
        dw, dh = w * scale, h * scale
        kind = "png" if path.endswith(".png") else "jpeg"
        with open(path, "rb") as f:
            data = base64.b64encode(f.read()).decode("ascii")
        label = html.escape(f"{os.path.relpath(path, STUDIO)}  {w}x{h}")
        parts.append(f'<rect x="{x0}" y="{y0}" width="{CELL}" height="{CELL + LABEL}" fill="none" stroke="#999"/>')
        parts.append(f'<image x="{x0 + (CELL - dw) / 2:.1f}" y="{y0 + (CELL - dh) / 2:.1f}" width="{dw:.1f}" '
                     f'height="{dh:.1f}" xlink:href="data:image/{kind};base64,{data}"/>')
        parts.append(f'<text x="{x0 + 6}" y="{y0 + CELL + 16}" font-family="DejaVu Sans" font-size="13">{label}</text>')
    parts.append("</svg>")
    svg = out + ".svg"
    with open(svg, "w", encoding="utf-8") as f:
        f.write("\n".join(parts))
    subprocess.run(["rsvg-convert", "-o", out, svg], check=True)
    os.remove(svg)
    print(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
