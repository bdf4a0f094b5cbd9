#!/usr/bin/env python3
"""Writes the eating tests' own data: a round bite mask, a crumb picture with a short burst of crumbs that uses it,
and a short crunch. Run it again after changing it; the output is committed. The crunch needs sox with mp3 support."""
import math
import os
import struct
import subprocess
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def disc(size, edge):
    """An opaque white disc filling the picture, its last `edge` pixels fading out."""
    def pixel(x, y):
        r = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2)
        a = max(0.0, min(1.0, (size / 2 - r) / edge))
        return (255, 255, 255, int(round(a * 255)))
    return pixel


CRUMBS = """<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>maxParticles</key><real>40</real>
	<key>duration</key><real>0.2</real>
	<key>emitterType</key><real>0</real>
	<key>particleLifespan</key><real>0.5</real>
	<key>particleLifespanVariance</key><real>0.1</real>
	<key>angle</key><real>90</real>
	<key>angleVariance</key><real>70</real>
	<key>speed</key><real>140</real>
	<key>speedVariance</key><real>30</real>
	<key>gravityx</key><real>0</real>
	<key>gravityy</key><real>-600</real>
	<key>radialAcceleration</key><real>0</real>
	<key>radialAccelVariance</key><real>0</real>
	<key>tangentialAcceleration</key><real>0</real>
	<key>tangentialAccelVariance</key><real>0</real>
	<key>startParticleSize</key><real>14</real>
	<key>startParticleSizeVariance</key><real>3</real>
	<key>finishParticleSize</key><real>8</real>
	<key>finishParticleSizeVariance</key><real>0</real>
	<key>rotationStart</key><real>0</real>
	<key>rotationStartVariance</key><real>180</real>
	<key>rotationEnd</key><real>0</real>
	<key>rotationEndVariance</key><real>180</real>
	<key>startColorRed</key><real>0.7</real>
	<key>startColorGreen</key><real>0.12</real>
	<key>startColorBlue</key><real>0.3</real>
	<key>startColorAlpha</key><real>1</real>
	<key>startColorVarianceRed</key><real>0</real>
	<key>startColorVarianceGreen</key><real>0.1</real>
	<key>startColorVarianceBlue</key><real>0.1</real>
	<key>startColorVarianceAlpha</key><real>0</real>
	<key>finishColorRed</key><real>0.7</real>
	<key>finishColorGreen</key><real>0.12</real>
	<key>finishColorBlue</key><real>0.3</real>
	<key>finishColorAlpha</key><real>0.4</real>
	<key>finishColorVarianceRed</key><real>0</real>
	<key>finishColorVarianceGreen</key><real>0</real>
	<key>finishColorVarianceBlue</key><real>0</real>
	<key>finishColorVarianceAlpha</key><real>0</real>
	<key>sourcePositionx</key><real>0</real>
	<key>sourcePositiony</key><real>0</real>
	<key>sourcePositionVariancex</key><real>8</real>
	<key>sourcePositionVariancey</key><real>8</real>
	<key>maxRadius</key><real>0</real>
	<key>maxRadiusVariance</key><real>0</real>
	<key>minRadius</key><real>0</real>
	<key>rotatePerSecond</key><real>0</real>
	<key>rotatePerSecondVariance</key><real>0</real>
	<key>blendFuncSource</key><integer>770</integer>
	<key>blendFuncDestination</key><integer>771</integer>
	<key>textureFileName</key><string>crumb.png</string>
</dict>
</plist>
"""


def main():
    with open(os.path.join(HERE, "bite.png"), "wb") as f:
        f.write(png(60, 60, disc(60, 1.5)))
    with open(os.path.join(HERE, "crumb.png"), "wb") as f:
        f.write(png(8, 8, disc(8, 1.0)))
    with open(os.path.join(HERE, "crumbs.plist"), "w") as f:
        f.write(CRUMBS)
    subprocess.run(["sox", "-R", "-n", "-r", "22050", "-c", "1", os.path.join(HERE, "crunch.mp3"), "synth", "0.15",
                    "brownnoise", "vol", "0.5", "fade", "q", "0.005", "0.15", "0.1"], check=True)


if __name__ == "__main__":
    main()
