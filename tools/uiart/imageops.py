"""Pixel work on RGBA8 images (width, height, bytearray): colour bleeding, blits with edge
extrusion, and the checks a sprite must pass."""

_NONZERO = bytes([0] + [1] * 255)
_BITCHAR = bytes([48] + [49] * 255)  # alpha 0 -> '0', else '1'


def _row_bits(alpha, w, y):
    """Bitset (int) of the pixels of row y whose alpha is not 0; bit w-1-x stands for pixel x."""
    return int(alpha[y * w:(y + 1) * w].translate(_BITCHAR), 2) if w else 0


def bleed(w, h, px, passes=2):
    """Gives fully transparent pixels next to visible ones the colour of their neighbours.

    The engine blends straight alpha with bilinear filtering, so a transparent pixel's colour
    shows as a dark fringe around shapes unless it matches the shape's edge.
    """
    alpha = bytes(px[3::4])
    full = (1 << w) - 1
    have = [_row_bits(alpha, w, y) for y in range(h)]
    for _ in range(passes):
        grown = []
        for y in range(h):
            near = 0
            for yy in (y - 1, y, y + 1):
                if 0 <= yy < h:
                    r = have[yy]
                    near |= r | (r << 1) | (r >> 1)
            grown.append(near & full & ~have[y])
        for y in range(h):
            bits = grown[y]
            while bits:
                low = bits & -bits
                bit = low.bit_length() - 1
                bits ^= low
                x = w - 1 - bit
                sr = sg = sb = n = 0
                for yy in (y - 1, y, y + 1):
                    if not 0 <= yy < h:
                        continue
                    row = have[yy]
                    for xx in (x - 1, x, x + 1):
                        if 0 <= xx < w and (row >> (w - 1 - xx)) & 1:
                            i = (yy * w + xx) * 4
                            wgt = px[i + 3] or 1
                            sr += px[i] * wgt
                            sg += px[i + 1] * wgt
                            sb += px[i + 2] * wgt
                            n += wgt
                i = (y * w + x) * 4
                px[i] = (sr + n // 2) // n
                px[i + 1] = (sg + n // 2) // n
                px[i + 2] = (sb + n // 2) // n
        for y in range(h):
            have[y] |= grown[y]
    return px


def blit_extruded(dst, dw, src, sw, sh, x0, y0, pad):
    """Copies src into dst at (x0, y0) and repeats its edge pixels pad pixels outwards."""
    for sy in range(-pad, sh + pad):
        ry = min(max(sy, 0), sh - 1)
        row = src[ry * sw * 4:(ry + 1) * sw * 4]
        line = row[:4] * pad + row + row[-4:] * pad
        o = ((y0 + sy) * dw + x0 - pad) * 4
        dst[o:o + len(line)] = line


def crop(px, w, x, y, cw, ch):
    out = bytearray()
    for yy in range(y, y + ch):
        out += px[(yy * w + x) * 4:(yy * w + x + cw) * 4]
    return out


def _premul(px, i):
    a = px[i + 3]
    return (px[i] * a + 127) // 255, (px[i + 1] * a + 127) // 255, (px[i + 2] * a + 127) // 255, a


def slice_faults(w, h, px, border, stretch, tolerance=3):
    """Why the stretched parts of a 9-slice sprite would not stretch cleanly ([] when they do).

    A sliced image repeats the middle columns sideways and the middle rows up and down, so the
    middle band must not change along the stretch (premultiplied, within tolerance).
    """
    left, bottom, right, top = border
    faults = []
    if "x" in stretch and w - right - left > 1:
        worst = 0
        for y in range(h):
            ref = _premul(px, (y * w + left) * 4)
            for x in range(left + 1, w - right):
                p = _premul(px, (y * w + x) * 4)
                worst = max(worst, max(abs(p[c] - ref[c]) for c in range(4)))
        if worst > tolerance:
            faults.append("middle columns %d..%d change across by %d (stretching sideways would smear)" %
                          (left, w - right - 1, worst))
    if "y" in stretch and h - bottom - top > 1:
        worst = 0
        for x in range(w):
            ref = _premul(px, (top * w + x) * 4)
            for y in range(top + 1, h - bottom):
                p = _premul(px, (y * w + x) * 4)
                worst = max(worst, max(abs(p[c] - ref[c]) for c in range(4)))
        if worst > tolerance:
            faults.append("middle rows %d..%d change downwards by %d (stretching up and down would smear)" %
                          (top, h - bottom - 1, worst))
    return faults


def edge_alpha(w, h, px):
    """Highest alpha on the outermost ring of pixels (art cut off by the canvas shows here)."""
    a = px[3::4]
    ring = list(a[:w]) + list(a[(h - 1) * w:]) + [a[y * w] for y in range(h)] + [a[y * w + w - 1] for y in range(h)]
    return max(ring)


def coverage(px):
    """Fraction of pixels that are not fully transparent."""
    a = bytes(px[3::4])
    return (len(a) - a.count(0)) / max(1, len(a))
