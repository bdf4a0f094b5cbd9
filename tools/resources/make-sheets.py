#!/usr/bin/env python3
"""Render and pack every sprite sheet described in assets/sheets/*.txt into Resources/studio/.

A description names its sheet on its first line, then lists one frame a line in the format of
assets/art/pictures.txt (see make-pictures.py); the frame's OUTPUT is the frame's name in the sheet:

  sheet PNG/8/candy1/candy1.plist candy1_sheet.png      the property list and its texture (beside it)
  PNG/8/candy1/candy0_0.png  sprinkles/piece.svg  52x52  light=... base=... dark=... shape=@...

Frames are packed into rows (tallest first, 2 pixels apart, never rotated or trimmed), the texture is drawn
from the rendered frames, and the property list is written in the XML format sprite-sheet packers export
(format 3: textureRect, spriteOffset, spriteSourceSize ...), so an artist can replace the sheet with a usual
tool. Both files are written beside their targets and renamed into place.
usage: make-sheets.py [NAME ...]   (only these descriptions, without .txt)
"""

import base64
import os
import plistlib
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the tools folder free of caches
from picture_list import PictureError, list_lines, parse_line  # noqa: E402
from picture_render import OUT, ROOT, expand, render_png  # noqa: E402

SOURCES = os.path.join(ROOT, "assets", "sheets")
PADDING = 2
WIDTH = 256  # the texture's width; rows are added below as needed


def read_description(path):
    """(plist path, texture name, frame jobs) of one description."""
    lines = list(list_lines(path))
    if not lines or lines[0][1].split()[0] != "sheet" or len(lines[0][1].split()) != 3:
        raise PictureError(f"{os.path.relpath(path, ROOT)}: the first line must be: sheet SHEET.plist TEXTURE.png")
    _, sheet, texture = lines[0][1].split()
    if not sheet.endswith(".plist") or not texture.endswith(".png") or "/" in texture:
        raise PictureError(f"{lines[0][0]}: expected a .plist and a .png file name beside it")
    frames = [parse_line(line, where) for where, line in lines[1:]]
    names = [frame["out"] for frame in frames]
    if len(set(names)) != len(names):
        raise PictureError(f"{os.path.relpath(path, ROOT)}: a frame name is listed twice")
    if os.path.join(os.path.dirname(sheet), texture) in names:
        raise PictureError(f"{lines[0][0]}: the texture would share its name with a frame")
    return sheet, texture, frames


def pack(frames):
    """Place the frames in rows; returns ({name: (x, y)}, texture height)."""
    places, x, y, row = {}, PADDING, PADDING, 0
    for frame in sorted(frames, key=lambda f: (-f["height"], f["out"])):
        w, h = frame["width"], frame["height"]
        if w + 2 * PADDING > WIDTH:
            raise PictureError(f"{frame['where']}: wider than the sheet ({WIDTH} pixels)")
        if x + w + PADDING > WIDTH:
            x, y, row = PADDING, y + row + PADDING, 0
        places[frame["out"]] = (x, y)
        x, row = x + w + PADDING, max(row, h)
    height = y + row + PADDING
    return places, (height + 3) // 4 * 4


def texture_svg(frames, places, height, pngs):
    """An SVG that draws each rendered frame, unscaled, at its place."""
    images = []
    for frame in frames:
        x, y = places[frame["out"]]
        with open(pngs[frame["out"]], "rb") as f:
            data = base64.b64encode(f.read()).decode("ascii")
        images.append(f'<image x="{x}" y="{y}" width="{frame["width"]}" height="{frame["height"]}" '
                      f'href="data:image/png;base64,{data}"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {WIDTH} {height}" width="{WIDTH}" '
            f'height="{height}">\n' + "\n".join(images) + "\n</svg>\n")


def property_list(frames, places, height, texture):
    entries = {}
    for frame in frames:
        (x, y), w, h = places[frame["out"]], frame["width"], frame["height"]
        entries[frame["out"]] = {
            "aliases": [], "spriteOffset": "{0,0}", "spriteSize": f"{{{w},{h}}}",
            "spriteSourceSize": f"{{{w},{h}}}", "textureRect": f"{{{{{x},{y}}},{{{w},{h}}}}}",
            "textureRotated": False}
    metadata = {"format": 3, "pixelFormat": "RGBA8888", "premultiplyAlpha": False, "realTextureFileName": texture,
                "size": f"{{{WIDTH},{height}}}", "textureFileName": texture}
    return plistlib.dumps({"frames": entries, "metadata": metadata}, fmt=plistlib.FMT_XML, sort_keys=True)


def write_into_place(target, data=None, source=None):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    partial = f"{target}.partial"
    if source:
        shutil.copyfile(source, partial)
    else:
        with open(partial, "wb") as f:
            f.write(data)
    os.replace(partial, target)


def make(path):
    sheet, texture, frames = read_description(path)
    places, height = pack(frames)
    with tempfile.TemporaryDirectory(prefix="sheet-") as work:
        pngs = {}
        for number, frame in enumerate(frames):
            svg_path = os.path.join(work, f"frame{number}.svg")
            with open(svg_path, "w", encoding="utf-8") as f:
                f.write(expand(frame))
            pngs[frame["out"]] = os.path.join(work, f"frame{number}.png")
            render_png(svg_path, pngs[frame["out"]], frame["width"], frame["height"])
        sheet_svg = os.path.join(work, "sheet.svg")
        with open(sheet_svg, "w", encoding="utf-8") as f:
            f.write(texture_svg(frames, places, height, pngs))
        sheet_png = os.path.join(work, "sheet.png")
        render_png(sheet_svg, sheet_png, WIDTH, height)
        folder = os.path.join(OUT, os.path.dirname(sheet))
        write_into_place(os.path.join(folder, texture), source=sheet_png)
        write_into_place(os.path.join(OUT, sheet), data=property_list(frames, places, height, texture))
    print(f"  sheet {sheet} ({len(frames)} frames, {texture} {WIDTH}x{height})")


def main():
    only = set(sys.argv[1:])
    try:
        for file in sorted(os.listdir(SOURCES)):
            name, ext = os.path.splitext(file)
            if ext == ".txt" and (not only or name in only):
                make(os.path.join(SOURCES, file))
    except (PictureError, OSError) as error:
        print(f"make-sheets: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
