#!/usr/bin/env python3
"""Render the launcher icon (assets/art/icon/lollipop.svg, the home screen's lollipop) at the sizes desktops look
for, into app/desktop/packaging/icons/<N>.png (installed as share/icons/hicolor/<N>x<N>/apps/<id>.png), and the
window's own icon into the packaged resources (Resources/studio/desktop/window-icon.png, 128 pixels)."""

import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the tools folder free of caches
from picture_render import ROOT, expand, render_png  # noqa: E402

SIZES = (16, 32, 48, 64, 128, 256, 512)
OUT = os.path.join(ROOT, "app", "desktop", "packaging", "icons")
WINDOW_ICON = os.path.join(ROOT, "Resources", "studio", "desktop", "window-icon.png")
WINDOW_ICON_SIZE = 128


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="icon-") as work:
        for size in SIZES:
            job = dict(template="icon/lollipop.svg", width=size, height=size, params={}, where="icon")
            svg = os.path.join(work, "icon.svg")
            with open(svg, "w", encoding="utf-8") as f:
                f.write(expand(job))
            png = os.path.join(work, f"{size}.png")
            render_png(svg, png, size, size)
            target = os.path.join(OUT, f"{size}.png")
            shutil.copyfile(png, target + ".partial")
            os.replace(target + ".partial", target)
            if size == WINDOW_ICON_SIZE:
                os.makedirs(os.path.dirname(WINDOW_ICON), exist_ok=True)
                shutil.copyfile(png, WINDOW_ICON + ".partial")
                os.replace(WINDOW_ICON + ".partial", WINDOW_ICON)
    print(f"icons: {len(SIZES)} sizes in {os.path.relpath(OUT, ROOT)}")


if __name__ == "__main__":
    main()
