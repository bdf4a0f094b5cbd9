#!/usr/bin/env python3
"""Write every particle effect described in assets/particles/*.json as an XML property list under
Resources/studio/particles/, in the format particle editors export (so an artist can open and replace it).

A description is a JSON object of the property list's own keys ("maxParticles", "particleLifespan", "angle", ...,
"textureFileName"); numbers become <real> (or <integer> when whole and listed in INTEGER_KEYS). Keys are written
sorted, so the same description always gives the same bytes. Each file is written beside its target and renamed.
usage: make-particles.py [NAME ...]   (only these descriptions, without .json)
"""

import json
import os
import plistlib
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCES = os.path.join(ROOT, "assets", "particles")
OUT = os.path.join(ROOT, "Resources", "studio", "particles")
INTEGER_KEYS = {"maxParticles", "emitterType", "positionType", "blendFuncSource", "blendFuncDestination",
                "rotationIsDir"}
REQUIRED = {"maxParticles", "particleLifespan", "textureFileName"}


def convert(name, description):
    missing = REQUIRED - description.keys()
    if missing:
        raise ValueError(f"{name}: missing {', '.join(sorted(missing))}")
    plist = {}
    for key, value in description.items():
        if key.startswith("//"):
            continue  # a comment
        if isinstance(value, bool) or not isinstance(value, (int, float, str)):
            raise ValueError(f"{name}: {key} must be a number or a text")
        if isinstance(value, str):
            plist[key] = value
        elif key in INTEGER_KEYS:
            if value != int(value):
                raise ValueError(f"{name}: {key} must be a whole number")
            plist[key] = int(value)
        else:
            plist[key] = float(value)
    return plistlib.dumps(plist, fmt=plistlib.FMT_XML, sort_keys=True)


def main():
    only = set(sys.argv[1:])
    os.makedirs(OUT, exist_ok=True)
    try:
        for file in sorted(os.listdir(SOURCES)):
            name, ext = os.path.splitext(file)
            if ext != ".json" or (only and name not in only):
                continue
            with open(os.path.join(SOURCES, file), encoding="utf-8") as f:
                data = convert(file, json.load(f))
            target = os.path.join(OUT, name + ".plist")
            with open(target + ".partial", "wb") as f:
                f.write(data)
            os.replace(target + ".partial", target)
            print(f"  particle particles/{name}.plist")
    except (ValueError, OSError, json.JSONDecodeError) as error:
        print(f"make-particles: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
