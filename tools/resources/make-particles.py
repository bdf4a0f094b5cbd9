#!/usr/bin/env python3
"""Write every particle effect described in assets/particles/*.json as an XML property list under
Resources/studio/particles/, in the format particle editors export (so an artist can open and replace it).

A description is a JSON object of the property list's own keys ("maxParticles", "particleLifespan", "angle", ...,
"textureFileName"); numbers become <real> (or <integer> when whole and listed in INTEGER_KEYS). Keys are written
sorted, so the same description always gives the same bytes. Each file is written beside its target and renamed.
Two keys are not written: those starting with "//" are comments, and "output" names the file under
Resources/studio/ when the game loads it from elsewhere than particles/NAME.plist (its "textureFileName" is then
relative to that file's folder).
usage: make-particles.py [NAME ...]   (only these descriptions, without .json)
"""

import json
import os
import plistlib
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCES = os.path.join(ROOT, "assets", "particles")
STUDIO = os.path.join(ROOT, "Resources", "studio")
INTEGER_KEYS = {"maxParticles", "emitterType", "positionType", "blendFuncSource", "blendFuncDestination",
                "rotationIsDir"}
REQUIRED = {"maxParticles", "particleLifespan", "textureFileName"}


def convert(name, description):
    missing = REQUIRED - description.keys()
    if missing:
        raise ValueError(f"{name}: missing {', '.join(sorted(missing))}")
    plist = {}
    for key, value in description.items():
        if key.startswith("//") or key == "output":
            continue  # a comment, or where the file goes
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


def output_of(file, description, name):
    """The file's path under Resources/studio/: particles/NAME.plist unless the description says otherwise."""
    output = description.get("output", f"particles/{name}.plist")
    if (not isinstance(output, str) or not output.endswith(".plist") or os.path.isabs(output)
            or ".." in output.split("/")):
        raise ValueError(f"{file}: output must be a relative path under Resources/studio/ ending in .plist")
    return output


def main():
    only = set(sys.argv[1:])
    try:
        for file in sorted(os.listdir(SOURCES)):
            name, ext = os.path.splitext(file)
            if ext != ".json" or (only and name not in only):
                continue
            with open(os.path.join(SOURCES, file), encoding="utf-8") as f:
                description = json.load(f)
            data = convert(file, description)
            output = output_of(file, description, name)
            target = os.path.join(STUDIO, output)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target + ".partial", "wb") as f:
                f.write(data)
            os.replace(target + ".partial", target)
            print(f"  particle {output}")
    except (ValueError, OSError, json.JSONDecodeError) as error:
        print(f"make-particles: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
