#!/usr/bin/env python3
"""Writes the eating tests' own bite mask: an opaque disc 60 px across, so the tests know the area a bite takes.
Run it again after changing it; the output is committed."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from png_writer import png  # noqa: E402


def disc(size, edge):
    """An opaque white disc filling the picture, its last `edge` pixels fading out."""
    def pixel(x, y):
        r = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2)
        a = max(0.0, min(1.0, (size / 2 - r) / edge))
        return (255, 255, 255, int(round(a * 255)))
    return pixel


def main():
    with open(os.path.join(HERE, "bite.png"), "wb") as f:
        f.write(png(60, 60, disc(60, 1.5)))


if __name__ == "__main__":
    main()
