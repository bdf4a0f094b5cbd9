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
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the tools folder free of caches
from picture_list import LIST, PictureError, hd_name, read_list  # noqa: E402
from picture_render import OUT, expand, render_png, run  # noqa: E402

JPEG_QUALITY = "3"  # ffmpeg -q:v scale, 2 (best) .. 31


def render(svg_path, out, width, height, work):
    """Render one size; the result is written beside the target and renamed into place."""
    target = os.path.join(OUT, out)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    png = os.path.join(work, f"{width}x{height}.png")
    if out.endswith(".jpg"):
        render_png(svg_path, png, width, height, background="#ffffff")
        encoded = os.path.join(work, f"{width}x{height}.jpg")
        run(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", png, "-frames:v", "1",
             "-q:v", JPEG_QUALITY, "-pix_fmt", "yuvj444p", "-bitexact", encoded])
        png = encoded
    else:
        render_png(svg_path, png, width, height)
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
