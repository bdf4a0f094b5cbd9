#!/usr/bin/env python3
"""Render every picture listed in assets/art/pictures.txt into Resources/studio/.

Each line of the list is:  OUTPUT  TEMPLATE  WxH  [hd] [key=value ...]
  OUTPUT    path under Resources/studio/, ending in .png (with alpha) or .jpg
  TEMPLATE  SVG template under assets/art/
  WxH       output size in pixels (1 design unit = 1 pixel); its width-to-height
            ratio must be that of the template's viewBox
  hd        also write the "_h" twin at twice the pixel size
  key=value fills {{key}} in the template; a value "@file.svg" is replaced by
            that file's text (itself filled with the same values)

A template may give default values in a comment:  <!-- params: key=value ... -->
"""

import argparse
import concurrent.futures
import fnmatch
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the tools folder free of caches
from picture_list import LIST, PictureError, hd_name, parse_params, read_list  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ART = os.path.join(ROOT, "assets", "art")
OUT = os.path.join(ROOT, "Resources", "studio")

PLACEHOLDER = re.compile(r"\{\{\s*([A-Za-z_][A-Za-z0-9_]*)\s*\}\}")
DEFAULTS = re.compile(r"<!--\s*params:(.*?)-->", re.S)
VIEWBOX = re.compile(r'viewBox="\s*([-\d.]+)[\s,]+([-\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)\s*"')
JPEG_QUALITY = "3"  # ffmpeg -q:v scale, 2 (best) .. 31


def fill(text, params, where, depth=0):
    if depth > 8:
        raise PictureError(f"{where}: '@' files nested too deeply")

    def value_of(match):
        key = match[1]
        if key not in params:
            raise PictureError(f"{where}: no value for {{{{{key}}}}}")
        value = params[key]
        if value.startswith("@"):
            with open(os.path.join(ART, value[1:]), encoding="utf-8") as f:
                return fill(f.read(), params, f"{where} ({value})", depth + 1)
        return value

    return PLACEHOLDER.sub(value_of, text)


def expand(job):
    """The template's text with every placeholder filled."""
    path = os.path.join(ART, job["template"])
    with open(path, encoding="utf-8") as f:
        text = f.read()
    params = {}
    for block in DEFAULTS.findall(text):
        params.update(parse_params(block.split(), job["where"]))
    params.update(job["params"])
    svg = fill(DEFAULTS.sub("", text), params, job["where"])
    box = VIEWBOX.search(svg)
    if not box:
        raise PictureError(f"{job['where']}: {job['template']} has no viewBox")
    vw, vh = float(box[3]), float(box[4])
    if abs(vw / vh - job["width"] / job["height"]) > 0.005 * (vw / vh):
        raise PictureError(f"{job['where']}: size {job['width']}x{job['height']} does not match "
                           f"the viewBox {vw:g}x{vh:g} of {job['template']}")
    return svg


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise PictureError(f"{command[0]} failed: {result.stderr.strip()}")


def render(svg_path, out, width, height, work):
    """Render one size; the result is written beside the target and renamed into place."""
    target = os.path.join(OUT, out)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    png = os.path.join(work, f"{width}x{height}.png")
    if out.endswith(".jpg"):
        run(["rsvg-convert", "-w", str(width), "-h", str(height), "-b", "#ffffff",
             "-o", png, svg_path])
        encoded = os.path.join(work, f"{width}x{height}.jpg")
        run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", png, "-frames:v", "1",
             "-q:v", JPEG_QUALITY, "-pix_fmt", "yuvj444p", "-bitexact", encoded])
        png = encoded
    else:
        run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", png, svg_path])
    partial = f"{target}.partial"
    shutil.copyfile(png, partial)
    os.replace(partial, target)


def make(job, keep_svg):
    with tempfile.TemporaryDirectory(prefix="picture-") as work:
        svg_path = os.path.join(work, "picture.svg")
        with open(svg_path, "w", encoding="utf-8") as f:
            f.write(expand(job))
        if keep_svg:
            copy = os.path.join(keep_svg, job["out"].replace("/", "__") + ".svg")
            shutil.copyfile(svg_path, copy)
        render(svg_path, job["out"], job["width"], job["height"], work)
        if job["hd"]:
            render(svg_path, hd_name(job["out"]), 2 * job["width"], 2 * job["height"], work)
    return job["out"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("only", nargs="*", help="render only outputs matching these patterns")
    parser.add_argument("--keep-svg", metavar="DIR", help="also save the filled SVGs there")
    args = parser.parse_args()
    try:
        jobs = read_list(LIST)
        if args.only:
            jobs = [j for j in jobs if any(fnmatch.fnmatch(j["out"], p) for p in args.only)]
        if args.keep_svg:
            os.makedirs(args.keep_svg, exist_ok=True)
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            for out in pool.map(lambda j: make(j, args.keep_svg), jobs):
                print(f"  picture {out}")
    except (PictureError, OSError) as error:
        print(f"make-pictures: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
