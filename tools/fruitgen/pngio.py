"""RGBA8 PNG writer and reader (zlib + struct only)."""

import struct
import zlib


def _chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, rgba):
    """rgba: bytes or bytearray of width*height*4, rows top to bottom."""
    if len(rgba) != width * height * 4:
        raise ValueError("pixel buffer has %d bytes, expected %d" % (len(rgba), width * height * 4))
    stride = width * 4
    raw = bytearray()
    prev = bytes(stride)
    for y in range(height):
        row = bytes(rgba[y * stride:(y + 1) * stride])
        # Pick the cheaper of the Sub and Up filters per row: smaller files, still simple.
        sub = bytes((row[i] - (row[i - 4] if i >= 4 else 0)) & 0xFF for i in range(stride))
        up = bytes((row[i] - prev[i]) & 0xFF for i in range(stride))
        cost = lambda r: sum(v if v < 128 else 256 - v for v in r)
        if cost(sub) <= cost(up):
            raw.append(1)
            raw += sub
        else:
            raw.append(2)
            raw += up
        prev = row
    data = b"\x89PNG\r\n\x1a\n"
    data += _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += _chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def read_png_size(path):
    """(width, height, colour type) of a PNG, checking its signature and IHDR."""
    with open(path, "rb") as f:
        head = f.read(33)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError("%s is not a PNG" % path)
    w, h, depth, ctype = struct.unpack(">IIBB", head[16:26])
    return w, h, depth, ctype
