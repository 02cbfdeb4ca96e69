"""Cut-face (flesh) textures, drawn from the layered recipe in each fruit's "flesh" entry.

The engine maps the bounding rectangle of a cross-section onto the texture's [0, 1] square,
so every pattern is drawn centred, in coordinates x, y in [-1, 1] with the skin at radius 1.
Features are painted in order, each anti-aliased over one pixel.
"""

import math

import noise
from skin import mix, rgb

SIZE = 256
_AA = 2.0 / SIZE


def _cov(d):
    """Coverage of a pixel at signed distance d (negative inside) from an edge."""
    v = 0.5 - d / _AA
    return 0.0 if v < 0.0 else (1.0 if v > 1.0 else v)


class _Seeds:
    """Ellipses (seeds, arils, pits) binned on a grid for fast lookup."""

    def __init__(self, items, cell=0.125):
        self.cell = cell
        self.bins = {}
        for it in items:
            cx, cy, a = it[0], it[1], it[2]
            r = a + _AA * 2
            for bx in range(math.floor((cx - r) / cell), math.floor((cx + r) / cell) + 1):
                for by in range(math.floor((cy - r) / cell), math.floor((cy + r) / cell) + 1):
                    self.bins.setdefault((bx, by), []).append(it)

    def near(self, x, y):
        return self.bins.get((math.floor(x / self.cell), math.floor(y / self.cell)), ())


def _place_seeds(feat, seed):
    """Deterministic seed placement: (cx, cy, half length, half width, angle) per seed."""
    count = feat["count"]
    r0, r1 = feat.get("radius", [0.2, 0.6])
    length_, width = feat["size"]
    orient = feat.get("orient", "radial")
    layout = feat.get("layout", "ring")
    out = []
    placed = []
    spacing = feat.get("spacing", 0.0)
    tries = 0
    i = 0
    while len(out) < count and tries < count * 40:
        tries += 1
        h1 = noise.hash2(tries, 1, seed)
        h2 = noise.hash2(tries, 2, seed)
        h3 = noise.hash2(tries, 3, seed)
        if layout == "ring":
            ang = math.tau * (i + 0.35 * (h1 - 0.5)) / count + math.radians(feat.get("phase", 0.0))
            rad = r0 + (r1 - r0) * h2
        elif layout == "rows":
            rows = feat.get("rows", 2)
            per = max(1, count // rows)
            row = i % rows
            ang = math.tau * ((i // rows) + 0.5 * row + 0.25 * (h1 - 0.5)) / per
            rad = r0 + (r1 - r0) * (row + 0.5 + 0.4 * (h2 - 0.5)) / rows
        else:  # scatter, uniform over the annulus
            ang = math.tau * h1
            rad = math.sqrt(r0 * r0 + (r1 * r1 - r0 * r0) * h2)
        cx, cy = rad * math.cos(ang), rad * math.sin(ang)
        if spacing and any((cx - px) ** 2 + (cy - py) ** 2 < spacing * spacing for px, py in placed):
            continue
        scale = 1.0 + feat.get("vary", 0.2) * (h3 - 0.5) * 2.0
        if orient == "radial":
            a = ang + feat.get("twist", 0.0) * (h3 - 0.5)
        elif orient == "tangent":
            a = ang + math.pi / 2
        else:
            a = math.tau * h3
        out.append((cx, cy, 0.5 * length_ * scale, 0.5 * width * scale, a))
        placed.append((cx, cy))
        i += 1
    return out


def _ellipse_sd(x, y, s, teardrop):
    cx, cy, a, b, ang = s
    dx, dy = x - cx, y - cy
    c, sn = math.cos(ang), math.sin(ang)
    lx = dx * c + dy * sn
    ly = -dx * sn + dy * c
    if teardrop:
        # Narrower towards the centre of the fruit (the seed's point faces inwards).
        b = b * (0.45 + 0.55 * min(1.0, max(0.0, (lx / a + 1.0) * 0.5)))
    k = math.sqrt((lx / a) ** 2 + (ly / b) ** 2)
    return (k - 1.0) * min(a, b), lx / a, ly / b


class Recipe:
    def __init__(self, f):
        self.f = f
        self.seed = f["id"] * 104729
        fl = f["flesh"]
        self.base = rgb(f["colors"]["flesh"])
        self.features = []
        for k, feat in enumerate(fl["features"]):
            kind = feat["type"]
            prepared = dict(feat)
            if kind in ("seeds",):
                prepared["_seeds"] = _Seeds(_place_seeds(feat, self.seed + 17 * k))
            elif kind not in ("rings", "noise", "segments", "disc", "star", "gradient", "streaks"):
                raise ValueError("unknown flesh feature %r" % kind)
            self.features.append(prepared)

    def pixel(self, x, y):
        r = math.hypot(x, y)
        ang = math.atan2(y, x)
        c = self.base
        for feat in self.features:
            c = _FEATURES[feat["type"]](feat, c, x, y, r, ang, self.seed)
        return c


def _rings(feat, c, x, y, r, ang, seed):
    # Outermost first: each ring paints everything inside its radius.
    for radius, colour in feat["rings"]:
        wob = feat.get("wobble", 0.0)
        if wob:
            radius *= 1.0 + wob * (noise.value2(math.cos(ang) * 3 + 5, math.sin(ang) * 3 + 5, seed + 3) - 0.5)
        c = mix(c, rgb(colour), _cov(r - radius))
    return c


def _gradient(feat, c, x, y, r, ang, seed):
    r0, r1 = feat["radius"]
    t = (r - r0) / (r1 - r0)
    f = 0.0 if t < 0.0 else (1.0 if t > 1.0 else t)
    f = f * f * (3 - 2 * f)
    # Stop at the flesh's edge so the rind and skin rings keep their colours.
    f *= _cov(r - feat.get("max_radius", 2.0))
    return mix(c, rgb(feat["color"]), f * feat.get("amount", 1.0))


def _noise(feat, c, x, y, r, ang, seed):
    s = feat["scale"]
    if r > feat.get("max_radius", 2.0) or r < feat.get("min_radius", -1.0):
        return c
    radial = feat.get("radial", 1.0)
    if radial != 1.0:
        # Streaks along the radius: squash the noise's radial frequency.
        u, v = r * s / radial, ang * s * 0.5
        n = noise.fbm2(u, v * 2.0, feat.get("octaves", 3), seed + feat.get("seed", 5))
    else:
        n = noise.fbm2(x * s + 11.0, y * s + 7.0, feat.get("octaves", 3), seed + feat.get("seed", 5))
    lo, hi = feat.get("range", [0.4, 0.7])
    f = (n - lo) / (hi - lo)
    f = 0.0 if f < 0.0 else (1.0 if f > 1.0 else f)
    return mix(c, rgb(feat["color"]), f * feat.get("amount", 1.0))


def _segments(feat, c, x, y, r, ang, seed):
    n = feat["count"]
    r0, r1 = feat.get("radius", [0.0, 1.0])
    if r < r0 - _AA or r > r1 + _AA:
        return c
    a = (ang - math.radians(feat.get("phase", 0.0))) % (math.tau / n)
    # Distance from the nearest membrane line, in texture units.
    d = min(a, math.tau / n - a) * r
    w = 0.5 * feat["width"] * (1.0 + feat.get("taper", 0.0) * (r - 0.5))
    cov = _cov(d - w) * _cov(r0 - r) * _cov(r - r1)
    c = mix(c, rgb(feat["color"]), cov)
    if "shade" in feat:
        # Each segment darker towards its membranes: reads as separate wedges.
        edge = 1.0 - min(1.0, d / max(feat.get("shade_width", 0.08), 1e-6))
        c = mix(c, rgb(feat["shade"]), edge * feat.get("shade_amount", 0.4) * _cov(r0 - r) * _cov(r - r1))
    return c


def _disc(feat, c, x, y, r, ang, seed):
    cx, cy = feat.get("center", [0.0, 0.0])
    rx, ry = feat["radius"]
    dx, dy = x - cx, y - cy
    a = math.atan2(dy / ry, dx / rx)
    wr = feat.get("wrinkle", 0.0)
    k = math.hypot(dx / rx, dy / ry)
    if wr:
        k *= 1.0 + wr * (noise.value2(math.cos(a) * 4 + 3, math.sin(a) * 4 + 3, seed + 9) - 0.5)
    d = (k - 1.0) * min(rx, ry)
    inside = _cov(d)
    if inside <= 0.0 and "edge" not in feat:
        return c
    if "edge" in feat:
        ew = feat.get("edge_width", 0.03)
        c = mix(c, rgb(feat["edge"]), _cov(d - ew))
    fill = rgb(feat["color"])
    if feat.get("texture"):
        t = noise.fbm2(x * feat.get("texture_scale", 14.0), y * feat.get("texture_scale", 14.0), 3, seed + 13)
        fill = mix(fill, rgb(feat["texture_color"]), max(0.0, min(1.0, (t - 0.35) * 2.5)) * feat["texture"])
    if "shine" in feat:
        # A soft highlight up and to the left makes a pit or cavity read as rounded.
        h = max(0.0, 1.0 - math.hypot((dx / rx) + 0.35, (dy / ry) + 0.35) / 0.7)
        fill = mix(fill, rgb(feat["shine"]), h * h * feat.get("shine_amount", 0.5))
    return mix(c, fill, inside)


def _star(feat, c, x, y, r, ang, seed):
    """Petal-shaped chambers around the centre (apple and pear cores)."""
    n = feat["count"]
    rad = feat["radius"]
    length_, width = feat["size"]
    best = 9.0
    for i in range(n):
        a = math.radians(feat.get("phase", 90.0)) + math.tau * i / n
        cx, cy = rad * math.cos(a), rad * math.sin(a)
        d, _, _ = _ellipse_sd(x, y, (cx, cy, 0.5 * length_, 0.5 * width, a), True)
        best = min(best, d)
    ow = feat.get("outline_width", 0.0)
    if ow and "outline" in feat:
        c = mix(c, rgb(feat["outline"]), _cov(best - ow))
    return mix(c, rgb(feat["color"]), _cov(best))


def _streaks(feat, c, x, y, r, ang, seed):
    """Thin radial rays (kiwi, strawberry)."""
    n = feat["count"]
    r0, r1 = feat.get("radius", [0.0, 1.0])
    if r < r0 or r > r1:
        return c
    a = ang % (math.tau / n)
    jitter = noise.hash2(int((ang % math.tau) / (math.tau / n)), 7, seed) - 0.5
    d = abs(a - math.tau / n * (0.5 + 0.5 * jitter)) * r
    f = max(0.0, 1.0 - d / feat["width"])
    fade = min(1.0, (r - r0) / 0.08) * min(1.0, (r1 - r) / 0.08)
    return mix(c, rgb(feat["color"]), f * fade * feat.get("amount", 0.5))


def _seeds(feat, c, x, y, r, ang, seed):
    teardrop = feat.get("shape", "ellipse") == "teardrop"
    colour = rgb(feat["color"])
    for s in feat["_seeds"].near(x, y):
        d, lx, ly = _ellipse_sd(x, y, s, teardrop)
        cov = _cov(d)
        if cov <= 0.0:
            continue
        col = colour
        if "rim" in feat:
            col = mix(col, rgb(feat["rim"]), min(1.0, max(0.0, (math.hypot(lx, ly) - 0.55) * 2.2)))
        if "highlight" in feat:
            h = max(0.0, 1.0 - math.hypot(lx - 0.25, ly + 0.3) / 0.45)
            col = mix(col, rgb(feat["highlight"]), h * feat.get("highlight_amount", 0.8))
        c = mix(c, col, cov)
    return c


_FEATURES = {
    "rings": _rings,
    "gradient": _gradient,
    "noise": _noise,
    "segments": _segments,
    "disc": _disc,
    "star": _star,
    "streaks": _streaks,
    "seeds": _seeds,
}


def render(f):
    """RGBA8 pixels (SIZE x SIZE, rows top to bottom) of fruit f's cut face."""
    rec = Recipe(f)
    out = bytearray(SIZE * SIZE * 4)
    o = 0
    for j in range(SIZE):
        y = 1.0 - 2.0 * (j + 0.5) / SIZE
        for i in range(SIZE):
            x = 2.0 * (i + 0.5) / SIZE - 1.0
            col = rec.pixel(x, y)
            out[o] = int(max(0.0, min(1.0, col[0])) * 255 + 0.5)
            out[o + 1] = int(max(0.0, min(1.0, col[1])) * 255 + 0.5)
            out[o + 2] = int(max(0.0, min(1.0, col[2])) * 255 + 0.5)
            out[o + 3] = 255
            o += 4
    return out
