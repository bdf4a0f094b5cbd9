#!/usr/bin/env python3
"""Check what the resource pipeline made: every listed picture, sprite sheet, sound and font exists and is sound.

Pictures: the listed pixel size (and twice that for an "_h" twin), PNGs with an alpha channel,
JPEGs that are plain baseline JPEGs. Sprite sheets: the property list names exactly the described frames,
each inside its texture, which is a PNG with an alpha channel beside the list. Sounds: decodable MP3, not silent, not clipped.
Fonts: present, and the fallback covers what the main font lacks (the full-width comma).
Prints one line per file and exits non-zero on any fault.
"""

import os
import plistlib
import re
import struct
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the tools folder free of caches
from picture_list import LIST, hd_name, list_lines, read_list  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
STUDIO = os.path.join(ROOT, "Resources", "studio")
SOUNDS = os.path.join(ROOT, "assets", "sound", "sounds.txt")
SHEETS = os.path.join(ROOT, "assets", "sheets")
FONTS = {"fonts/Comfortaa-Bold.ttf": "fonts/Comfortaa-LICENSE.txt",
         "fonts/MTLmr3m.ttf": "fonts/MotoyaLMaru-LICENSE.txt"}
FALLBACK_MUST_COVER = [0xFF0C]  # full-width comma


def png_info(data):
    """(width, height, has alpha) of a PNG, or None."""
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    width, height, _, colour = struct.unpack(">IIBB", data[16:26])
    return width, height, colour in (4, 6) or b"tRNS" in data


def jpeg_info(data):
    """(width, height, baseline) of a JPEG, or None."""
    if data[:2] != b"\xff\xd8":
        return None
    pos = 2
    while pos + 9 < len(data) and data[pos] == 0xFF:
        marker, length = data[pos + 1], struct.unpack(">H", data[pos + 2:pos + 4])[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            height, width = struct.unpack(">HH", data[pos + 5:pos + 9])
            return width, height, marker == 0xC0
        pos += 2 + length
    return None


def check_picture(path, width, height, faults):
    full = os.path.join(STUDIO, path)
    if not os.path.isfile(full):
        faults.append(f"missing picture {path}")
        return
    with open(full, "rb") as f:
        data = f.read()
    if path.endswith(".png"):
        info = png_info(data)
        if info is None:
            faults.append(f"{path} is not a PNG")
            return
        w, h, alpha = info
        if not alpha:
            faults.append(f"{path} has no alpha channel")
    else:
        info = jpeg_info(data)
        if info is None:
            faults.append(f"{path} is not a JPEG")
            return
        w, h, baseline = info
        if not baseline:
            faults.append(f"{path} is not a baseline JPEG")
    if (w, h) != (width, height):
        faults.append(f"{path} is {w}x{h}, expected {width}x{height}")
    print(f"  {path:40s} {w}x{h}  {len(data) / 1024:7.1f} KiB")


def check_sheet(description, faults):
    lines = [line for where, line in list_lines(description)]
    _, sheet, texture = lines[0].split()
    wanted = {line.split()[0] for line in lines[1:]}
    try:
        with open(os.path.join(STUDIO, sheet), "rb") as f:
            plist = plistlib.load(f)
        frames, metadata = plist["frames"], plist["metadata"]
    except (OSError, plistlib.InvalidFileException, KeyError, TypeError) as error:
        faults.append(f"sheet {sheet} does not read: {error}")
        return
    if metadata.get("textureFileName") != texture or set(frames) != wanted:
        faults.append(f"sheet {sheet} does not hold what {os.path.relpath(description, ROOT)} describes")
    texture_path = os.path.join(os.path.dirname(sheet), texture)
    with open(os.path.join(STUDIO, texture_path), "rb") as f:
        info = png_info(f.read())
    if info is None or not info[2]:
        faults.append(f"{texture_path} is not a PNG with an alpha channel")
        return
    for name, frame in frames.items():
        x, y, w, h = (int(v) for v in re.findall(r"-?\d+", frame["textureRect"]))
        if x < 0 or y < 0 or x + w > info[0] or y + h > info[1]:
            faults.append(f"frame {name} of {sheet} lies outside {texture_path}")
    print(f"  {sheet:40s} {len(frames)} frames in {texture} {info[0]}x{info[1]}")


def sound_list():
    with open(SOUNDS, encoding="utf-8") as f:
        for line in f:
            match = re.match(r"\s*(\S+)\s+(-[0-9.]+)\s+(.*\S)\s*$", line)
            if match and not line.lstrip().startswith("#"):
                yield match[3]


def check_sound(path, faults):
    full = os.path.join(STUDIO, path)
    if not os.path.isfile(full):
        faults.append(f"missing sound {path}")
        return
    info = subprocess.run(["sox", "--i", "-D", full], capture_output=True, text=True)
    stat = subprocess.run(["sox", full, "-n", "stat"], capture_output=True, text=True)
    if info.returncode != 0 or stat.returncode != 0:
        faults.append(f"{path} does not decode: {info.stderr.strip()} {stat.stderr.strip()}")
        return
    values = dict(re.findall(r"^(.+?):\s+(-?[\d.]+)\s*$", stat.stderr, re.M))
    peak = max(abs(float(values["Maximum amplitude"])), abs(float(values["Minimum amplitude"])))
    rms = float(values["RMS     amplitude"])
    if peak < 0.05 or rms < 0.005:
        faults.append(f"{path} is (nearly) silent: peak {peak:.3f}, rms {rms:.4f}")
    if peak >= 0.99:
        faults.append(f"{path} clips: peak {peak:.3f}")
    print(f"  {path:40s} {float(info.stdout):6.2f} s  peak {peak:.2f}  rms {rms:.3f}  "
          f"{os.path.getsize(full) / 1024:6.1f} KiB")


def covers(font, codepoint):
    result = subprocess.run(["fc-query", "--format=%{charset}", font], capture_output=True, text=True)
    for span in result.stdout.split():
        low, _, high = span.partition("-")
        if int(low, 16) <= codepoint <= int(high or low, 16):
            return True
    return False


def check_fonts(faults):
    for font, licence in FONTS.items():
        for path in (font, licence):
            if not os.path.isfile(os.path.join(STUDIO, path)):
                faults.append(f"missing {path}")
    main_font, fallback = (os.path.join(STUDIO, f) for f in FONTS)
    if os.path.isfile(main_font) and os.path.isfile(fallback):
        for codepoint in FALLBACK_MUST_COVER:
            in_main, in_fallback = covers(main_font, codepoint), covers(fallback, codepoint)
            if not (in_main or in_fallback):
                faults.append(f"no font covers U+{codepoint:04X}")
            print(f"  U+{codepoint:04X}: main font {'has' if in_main else 'lacks'} it, "
                  f"fallback {'has' if in_fallback else 'lacks'} it")


def main():
    faults = []
    jobs = read_list(LIST)
    print("pictures")
    for job in jobs:
        check_picture(job["out"], job["width"], job["height"], faults)
        if job["hd"]:
            check_picture(hd_name(job["out"]), 2 * job["width"], 2 * job["height"], faults)
    print("sheets")
    for file in sorted(os.listdir(SHEETS)):
        if file.endswith(".txt"):
            check_sheet(os.path.join(SHEETS, file), faults)
    print("sounds")
    for path in sound_list():
        check_sound(path, faults)
    print("fonts")
    check_fonts(faults)
    total = sum(os.path.getsize(os.path.join(folder, name))
                for folder, _, names in os.walk(STUDIO) for name in names)
    print(f"Resources/studio holds {total / 1024 / 1024:.2f} MiB")
    for fault in faults:
        print(f"FAULT: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
