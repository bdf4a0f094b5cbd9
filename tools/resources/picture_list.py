"""Read assets/art/pictures.txt, the list of pictures the pipeline makes (format: see make-pictures.py)."""

import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LIST = os.path.join(ROOT, "assets", "art", "pictures.txt")


class PictureError(Exception):
    pass


def parse_params(tokens, where):
    params = {}
    for token in tokens:
        key, sep, value = token.partition("=")
        if not sep or not key:
            raise PictureError(f"{where}: expected key=value, got '{token}'")
        params[key] = value
    return params


def parse_line(line, where):
    """One list line (OUTPUT TEMPLATE WxH [hd] [key=value ...]) as a job: a dict with out, template, width,
    height, hd, params, where."""
    fields = line.split()
    if len(fields) < 3:
        raise PictureError(f"{where}: expected OUTPUT TEMPLATE WxH")
    out, template, size, *rest = fields
    match = re.fullmatch(r"(\d+)x(\d+)", size)
    if not match:
        raise PictureError(f"{where}: bad size '{size}'")
    if not out.endswith((".png", ".jpg")):
        raise PictureError(f"{where}: output must end in .png or .jpg")
    hd = "hd" in rest
    params = parse_params([t for t in rest if t != "hd"], where)
    return dict(out=out, template=template, width=int(match[1]), height=int(match[2]), hd=hd, params=params,
                where=where)


def list_lines(path):
    """(where, text) of every line of a list file that is not blank or a comment."""
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if line and not line.startswith("#"):
                yield f"{os.path.relpath(path, ROOT)}:{number}", line


def read_list(path):
    """Return a list of jobs (see parse_line)."""
    return [parse_line(line, where) for where, line in list_lines(path)]


def hd_name(out):
    stem, ext = os.path.splitext(out)
    return f"{stem}_h{ext}"
