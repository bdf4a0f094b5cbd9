"""Fill an SVG template of assets/art/ with its values and render it (shared by make-pictures.py and make-sheets.py)."""

import os
import re
import subprocess

from picture_list import PictureError, parse_params

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ART = os.path.join(ROOT, "assets", "art")
OUT = os.path.join(ROOT, "Resources", "studio")

PLACEHOLDER = re.compile(r"\{\{\s*([A-Za-z_][A-Za-z0-9_]*)\s*\}\}")
DEFAULTS = re.compile(r"<!--\s*params:(.*?)-->", re.S)
VIEWBOX = re.compile(r'viewBox="\s*([-\d.]+)[\s,]+([-\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)\s*"')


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


def render_png(svg_path, png, width, height, background=None):
    """Render an SVG file into a PNG of exactly width x height pixels (transparent unless a background is given)."""
    command = ["rsvg-convert", "-w", str(width), "-h", str(height)]
    if background:
        command += ["-b", background]
    run(command + ["-o", png, svg_path])
