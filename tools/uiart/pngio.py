"""RGBA8 PNG reader and writer (zlib + struct only).

The reader takes what rsvg-convert writes (8-bit RGBA or RGB, non-interlaced, any filter);
anything else is refused with a message. Images are (width, height, bytearray) with rows top
to bottom, 4 bytes a pixel, straight (not premultiplied) alpha.
"""

import struct
import zlib
from itertools import accumulate

SIGNATURE = b"\x89PNG\r\n\x1a\n"
_MASK = (255).__and__


class PngError(Exception):
    pass


def _chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _chunks(data, name):
    if data[:8] != SIGNATURE:
        raise PngError("%s: not a PNG file" % name)
    pos = 8
    while pos + 8 <= len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = data[pos + 8 + length:pos + 12 + length]
        if len(body) != length or len(crc) != 4:
            raise PngError("%s: truncated %s chunk" % (name, tag.decode("latin-1")))
        if struct.unpack(">I", crc)[0] != zlib.crc32(tag + body) & 0xFFFFFFFF:
            raise PngError("%s: bad CRC in %s chunk" % (name, tag.decode("latin-1")))
        yield tag, body
        if tag == b"IEND":
            return
        pos += 12 + length
    raise PngError("%s: no IEND chunk" % name)


def _unfilter_row(ftype, row, prev, bpp):
    n = len(row)
    if ftype == 0:
        return bytearray(row)
    if ftype == 1:
        out = bytearray(n)
        for c in range(bpp):
            out[c::bpp] = bytes(map(_MASK, accumulate(row[c::bpp])))
        return out
    if ftype == 2:
        return bytearray(map(_MASK, map(int.__add__, row, prev)))
    out = bytearray(row)
    if ftype == 3:
        for i in range(n):
            left = out[i - bpp] if i >= bpp else 0
            out[i] = (out[i] + ((left + prev[i]) >> 1)) & 255
        return out
    if ftype == 4:
        for i in range(n):
            if i >= bpp:
                a, c = out[i - bpp], prev[i - bpp]
            else:
                a = c = 0
            b = prev[i]
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            if pa <= pb and pa <= pc:
                pred = a
            elif pb <= pc:
                pred = b
            else:
                pred = c
            out[i] = (out[i] + pred) & 255
        return out
    raise PngError("unknown filter type %d" % ftype)


def decode_png(data, name="<png>"):
    """(width, height, RGBA bytearray) of PNG bytes."""
    header = None
    idat = []
    for tag, body in _chunks(data, name):
        if tag == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif tag == b"IDAT":
            idat.append(body)
    if header is None:
        raise PngError("%s: no IHDR chunk" % name)
    w, h, depth, ctype, _comp, _filt, interlace = header
    if depth != 8 or ctype not in (2, 6) or interlace != 0:
        raise PngError("%s: only 8-bit RGB/RGBA non-interlaced PNGs are read (depth %d, colour type %d, "
                       "interlace %d)" % (name, depth, ctype, interlace))
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(b"".join(idat))
    stride = w * bpp
    if len(raw) != h * (stride + 1):
        raise PngError("%s: image data has %d bytes, expected %d" % (name, len(raw), h * (stride + 1)))
    out = bytearray(w * h * 4)
    prev = bytes(stride)
    for y in range(h):
        start = y * (stride + 1)
        row = _unfilter_row(raw[start], raw[start + 1:start + 1 + stride], prev, bpp)
        if bpp == 4:
            out[y * w * 4:(y + 1) * w * 4] = row
        else:
            line = bytearray(w * 4)
            for c in range(3):
                line[c::4] = row[c::3]
            line[3::4] = b"\xff" * w
            out[y * w * 4:(y + 1) * w * 4] = line
        prev = row
    return w, h, out


def read_png(path):
    with open(path, "rb") as f:
        return decode_png(f.read(), path)


# Per-byte cost of a filtered value: small signed residues compress best.
_COST = [v if v < 128 else 256 - v for v in range(256)]


def encode_png(width, height, rgba):
    """PNG bytes of an RGBA8 image; the same pixels always give the same bytes."""
    if len(rgba) != width * height * 4:
        raise ValueError("pixel buffer has %d bytes, expected %d" % (len(rgba), width * height * 4))
    stride = width * 4
    raw = bytearray()
    prev = bytes(stride)
    cost = _COST.__getitem__
    for y in range(height):
        row = bytes(rgba[y * stride:(y + 1) * stride])
        sub = bytes(map(_MASK, map(int.__sub__, row, bytes(4) + row[:-4])))
        up = bytes(map(_MASK, map(int.__sub__, row, prev)))
        best = min((sum(map(cost, sub)), 1, sub), (sum(map(cost, up)), 2, up), (sum(map(cost, row)), 0, row))
        raw.append(best[1])
        raw += best[2]
        prev = row
    data = SIGNATURE
    data += _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += _chunk(b"IEND", b"")
    return data


def write_png(path, width, height, rgba):
    with open(path, "wb") as f:
        f.write(encode_png(width, height, rgba))
