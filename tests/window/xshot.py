"""Screenshots of an X display (xwd's dump format) as RGB rows, and PNG files of them for looking."""

import struct
import subprocess
import zlib


class Image:
    """RGB pixels, top row first."""

    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self.rows = rows  # list of bytes, 3 per pixel

    def pixel(self, x, y):
        r = self.rows[y]
        return r[3 * x], r[3 * x + 1], r[3 * x + 2]

    def crop(self, x, y, w, h):
        return Image(w, h, [bytes(self.rows[y + j][3 * x:3 * (x + w)]) for j in range(h)])

    def write_png(self, path):
        raw = b"".join(b"\x00" + row for row in self.rows)

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data +
                    struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            f.write(chunk(b"IEND", b""))


def _shift(mask):
    s = 0
    while mask and not mask & 1:
        mask >>= 1
        s += 1
    return s


def parse_xwd(data):
    """An Image from xwd output (ZPixmap, 24 or 32 bits per pixel, true colour)."""
    if len(data) < 100:
        raise ValueError("xwd output is %d bytes, too short" % len(data))
    h = struct.unpack(">25I", data[:100])
    header_size, fmt, depth, width, height = h[0], h[2], h[3], h[4], h[5]
    byte_order, bpp, bpl = h[7], h[11], h[12]
    masks = h[14:17]
    ncolors = h[19]
    if fmt != 2 or bpp not in (24, 32) or depth < 24:
        raise ValueError("xwd: format %d, depth %d, %d bits per pixel not handled" % (fmt, depth, bpp))
    start = header_size + 12 * ncolors
    if len(data) < start + bpl * height:
        raise ValueError("xwd: %d bytes of pixels missing" % (start + bpl * height - len(data)))
    step = bpp // 8
    order = "<" if byte_order == 0 else ">"
    shifts = [_shift(m) for m in masks]
    rows = []
    for y in range(height):
        line = data[start + y * bpl:start + y * bpl + width * step]
        if step == 4:
            values = struct.unpack(order + "%dI" % width, line)
        else:
            values = [int.from_bytes(line[i:i + 3], "little" if byte_order == 0 else "big")
                      for i in range(0, len(line), 3)]
        out = bytearray(3 * width)
        for x, v in enumerate(values):
            out[3 * x] = (v & masks[0]) >> shifts[0]
            out[3 * x + 1] = (v & masks[1]) >> shifts[1]
            out[3 * x + 2] = (v & masks[2]) >> shifts[2]
        rows.append(bytes(out))
    return Image(width, height, rows)


def grab_root(display, timeout=60):
    """The whole screen of an X display, as the X server holds it."""
    done = subprocess.run(["xwd", "-root", "-silent", "-display", display], capture_output=True, timeout=timeout)
    if done.returncode != 0:
        raise RuntimeError("xwd failed: %s" % done.stderr.decode("utf-8", "replace").strip())
    return parse_xwd(done.stdout)
