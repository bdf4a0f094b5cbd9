#!/usr/bin/env python3
"""Writes the particle test data of this folder: a soft round dot picture and particle files that use it, by name
and embedded (gzip + base64, and plain PNG + base64). Run it again after changing it; the output is committed."""
import base64
import gzip
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from png_writer import png  # noqa: E402


def dot(x, y, size=16):
    r = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
    a = max(0.0, min(1.0, (1.0 - r) * 2.0))
    return (255, 255, 255, int(round(a * 255)))


FIELDS = """	<key>maxParticles</key><real>40</real>
	<key>duration</key><real>-1</real>
	<key>emitterType</key><real>0</real>
	<key>particleLifespan</key><real>1</real>
	<key>particleLifespanVariance</key><real>0.25</real>
	<key>angle</key><real>90</real>
	<key>angleVariance</key><real>35</real>
	<key>speed</key><real>180</real>
	<key>speedVariance</key><real>40</real>
	<key>gravityx</key><real>0</real>
	<key>gravityy</key><real>-150</real>
	<key>radialAcceleration</key><real>0</real>
	<key>radialAccelVariance</key><real>0</real>
	<key>tangentialAcceleration</key><real>0</real>
	<key>tangentialAccelVariance</key><real>0</real>
	<key>startParticleSize</key><real>24</real>
	<key>startParticleSizeVariance</key><real>6</real>
	<key>finishParticleSize</key><real>6</real>
	<key>finishParticleSizeVariance</key><real>0</real>
	<key>rotationStart</key><real>0</real>
	<key>rotationStartVariance</key><real>0</real>
	<key>rotationEnd</key><real>0</real>
	<key>rotationEndVariance</key><real>0</real>
	<key>startColorRed</key><real>1</real>
	<key>startColorGreen</key><real>0.4</real>
	<key>startColorBlue</key><real>0.7</real>
	<key>startColorAlpha</key><real>1</real>
	<key>startColorVarianceRed</key><real>0</real>
	<key>startColorVarianceGreen</key><real>0.2</real>
	<key>startColorVarianceBlue</key><real>0.2</real>
	<key>startColorVarianceAlpha</key><real>0</real>
	<key>finishColorRed</key><real>1</real>
	<key>finishColorGreen</key><real>0.9</real>
	<key>finishColorBlue</key><real>0.2</real>
	<key>finishColorAlpha</key><real>0.2</real>
	<key>finishColorVarianceRed</key><real>0</real>
	<key>finishColorVarianceGreen</key><real>0</real>
	<key>finishColorVarianceBlue</key><real>0</real>
	<key>finishColorVarianceAlpha</key><real>0</real>
	<key>sourcePositionx</key><real>160</real>
	<key>sourcePositiony</key><real>240</real>
	<key>sourcePositionVariancex</key><real>20</real>
	<key>sourcePositionVariancey</key><real>0</real>
	<key>maxRadius</key><real>0</real>
	<key>maxRadiusVariance</key><real>0</real>
	<key>minRadius</key><real>0</real>
	<key>rotatePerSecond</key><real>0</real>
	<key>rotatePerSecondVariance</key><real>0</real>
	<key>blendFuncSource</key><integer>770</integer>
	<key>blendFuncDestination</key><integer>771</integer>
"""


def plist(extra):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<plist version="1.0">\n<dict>\n' + FIELDS + extra + '</dict>\n</plist>\n')


def main():
    picture = png(16, 16, dot)
    with open(os.path.join(HERE, "dot.png"), "wb") as f:
        f.write(picture)
    named = '\t<key>textureFileName</key><string>dot.png</string>\n'
    zipped = base64.b64encode(gzip.compress(picture, mtime=0)).decode()
    embedded = ('\t<key>textureFileName</key><string>embedded_dot.png</string>\n'
                '\t<key>textureImageData</key><string>' + zipped + '</string>\n')
    plain = '\t<key>textureImageData</key><string>' + base64.b64encode(picture).decode() + '</string>\n'
    for name, extra in (("burst.plist", named), ("burst_embedded.plist", embedded), ("burst_plain_png.plist", plain)):
        with open(os.path.join(HERE, name), "w") as f:
            f.write(plist(extra))


if __name__ == "__main__":
    main()
