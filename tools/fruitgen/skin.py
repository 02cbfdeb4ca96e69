"""Vertex-colour skin detail: a base colour with layered details, all data-driven.

Colours in fruits.json are sRGB 0-255; here they are floats 0-1 (still sRGB). The glTF
writer converts to linear, as COLOR_0 requires.
"""

import math

import noise
from noise import smoothstep

TAU = 2.0 * math.pi


def rgb(c):
    if len(c) != 3 or any(not (0 <= v <= 255) for v in c):
        raise ValueError("colour must be three values 0-255, got %r" % (c,))
    return (c[0] / 255.0, c[1] / 255.0, c[2] / 255.0)


def mix(a, b, f):
    f = 0.0 if f < 0.0 else (1.0 if f > 1.0 else f)
    return (a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f)


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def _t_window(d, t):
    lo, hi = d.get("from", 0.0), d.get("to", 1.0)
    soft = d.get("soft_t", 0.04)
    return smoothstep(lo - soft, lo, t) * (1.0 - smoothstep(hi, hi + soft, t))


def _gradient(d, t, phi, p, n, ctx):
    f = smoothstep(d["from"], d["to"], t)
    if d.get("noise"):
        s = d.get("scale", 4.0)
        f *= 1.0 - d["noise"] + d["noise"] * 2.0 * noise.fbm3(p[0] * s, p[1] * s, p[2] * s, 3, ctx["seed"] + 11)
    return f


def _blush(d, t, phi, p, n, ctx):
    dx, dy, dz = d["dir"]
    ln = math.sqrt(dx * dx + dy * dy + dz * dz)
    c = max(0.0, (n[0] * dx + n[1] * dy + n[2] * dz) / ln)
    f = c ** d.get("power", 1.5)
    if d.get("mottle"):
        s = d.get("scale", 6.0)
        m = noise.fbm3(p[0] * s, p[1] * s, p[2] * s, 3, ctx["seed"] + 23)
        f *= 1.0 - d["mottle"] + d["mottle"] * 2.0 * m
    return f


def _stripes(d, t, phi, p, n, ctx):
    s = d.get("scale", 3.0)
    wob = d.get("wobble", 0.0)
    a = phi + wob * (noise.fbm3(p[0] * s, p[1] * s, p[2] * s, 3, ctx["seed"] + 31) - 0.5) * 2.0
    k = d["count"]
    u = (a * k / TAU) % 1.0
    dist = min(u, 1.0 - u)
    w = 0.5 * d["width"]
    jag = d.get("jagged", 0.0)
    if jag:
        w *= 1.0 + jag * (noise.value3(p[0] * s * 4, p[1] * s * 4, p[2] * s * 4, ctx["seed"] + 37) - 0.5) * 2.0
    soft = d.get("soft", 0.02)
    return (1.0 - smoothstep(w - soft, w + soft, dist)) * _t_window(d, t)


def _dots(d, t, phi, p, n, ctx):
    s = d["scale"]
    f1, _ = noise.worley3(p[0] * s, p[1] * s, p[2] * s, ctx["seed"] + d.get("seed", 41))
    r = d["radius"]
    return (1.0 - smoothstep(r * (1.0 - d.get("soft", 0.4)), r, f1)) * _t_window(d, t)


def _net(d, t, phi, p, n, ctx):
    s = d["scale"]
    f1, f2 = noise.worley3(p[0] * s, p[1] * s, p[2] * s, ctx["seed"] + 53)
    w = d["width"]
    return (1.0 - smoothstep(w * 0.3, w * 1.2, f2 - f1)) * _t_window(d, t)


def _noise(d, t, phi, p, n, ctx):
    s = d["scale"]
    st = d.get("stretch", [1.0, 1.0, 1.0])
    v = noise.fbm3(p[0] * s * st[0], p[1] * s * st[1], p[2] * s * st[2], d.get("octaves", 3), ctx["seed"] + d.get("seed", 61))
    lo, hi = d.get("range", [0.35, 0.75])
    return smoothstep(lo, hi, v) * _t_window(d, t)


def _spots(d, t, phi, p, n, ctx):
    best = 9.0
    for q in ctx["spot_points"](d):
        best = min(best, math.sqrt((p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2 + (p[2] - q[2]) ** 2))
    r = d["radius"]
    return 1.0 - smoothstep(r * 0.55, r, best)


def _ends(d, t, phi, p, n, ctx):
    w = d["width"]
    which = d.get("which", "both")
    f = 0.0
    if which in ("both", "bottom"):
        f = max(f, 1.0 - smoothstep(0.0, w, t))
    if which in ("both", "top"):
        f = max(f, 1.0 - smoothstep(0.0, w, 1.0 - t))
    return f


DETAILS = {
    "gradient": _gradient,
    "blush": _blush,
    "stripes": _stripes,
    "dots": _dots,
    "net": _net,
    "noise": _noise,
    "spots": _spots,
    "ends": _ends,
}


def body_color(base, details, t, phi, p, n, ctx):
    """Skin colour of one body vertex: base, then each detail blended over it in order."""
    c = base
    for d in details:
        fn = DETAILS.get(d["type"])
        if fn is None:
            raise ValueError("unknown skin detail type %r (known: %s)" % (d["type"], ", ".join(sorted(DETAILS))))
        f = fn(d, t, phi, p, n, ctx) * d.get("amount", 1.0)
        if f > 0.0:
            c = mix(c, rgb(d["color"]), f)
    return c


def part_color(style, kind, t, phi, p, seed):
    """Colour of a stem, leaf or scale vertex from its part's style."""
    base = rgb(style["color"])
    c = base
    if "tip_color" in style:
        c = mix(c, rgb(style["tip_color"]), smoothstep(style.get("tip_from", 0.5), 1.0, t))
    if kind == "leaf" and "vein_color" in style:
        # cos(phi) = 0 is the centre line of each face of the blade: the midrib.
        vein = 1.0 - smoothstep(0.12, 0.3, abs(math.cos(phi)))
        c = mix(c, rgb(style["vein_color"]), vein * (1.0 - smoothstep(0.85, 1.0, t)))
    v = noise.fbm3(p[0] * 30.0, p[1] * 30.0, p[2] * 30.0, 2, seed + 97)
    k = 1.0 + style.get("grain", 0.08) * (v - 0.5) * 2.0
    return (min(1.0, c[0] * k), min(1.0, c[1] * k), min(1.0, c[2] * k))
