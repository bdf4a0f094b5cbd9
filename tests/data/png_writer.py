"""The tests' data scripts write their small pictures with this: an RGBA PNG from a function of the pixel."""
import struct
import zlib


def png(width, height, pixel):
    """The bytes of a width x height RGBA PNG whose pixel (x, y) is pixel(x, y), four values 0-255."""
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
