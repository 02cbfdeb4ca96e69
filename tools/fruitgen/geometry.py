"""Geometry for fruit bodies and their stems, leaves and scales.

Every part is built as a closed parametric shell: a surface f(t, phi) with t in [0, 1]
running from one pole to the other and phi going once around. The two poles are single
points, so each shell is a topological sphere: closed and edge-manifold by construction.
"""

import math

import noise
from noise import smoothstep

TAU = 2.0 * math.pi


# --- small vector helpers -------------------------------------------------------------

def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def normalize(a):
    n = length(a)
    if n < 1e-12:
        raise ValueError("cannot normalise a zero vector")
    return (a[0] / n, a[1] / n, a[2] / n)


def any_perpendicular(d):
    ref = (0.0, 1.0, 0.0) if abs(d[1]) < 0.9 else (1.0, 0.0, 0.0)
    return normalize(cross(d, ref))


# --- parametric shells ----------------------------------------------------------------

class Shell:
    """One closed shell: vertex records and triangles indexing them (local to the shell)."""

    def __init__(self, kind):
        self.kind = kind          # "body", "stem", "leaf", ...
        self.positions = []
        self.uvs = []
        self.params = []          # (t, phi) per vertex, for colouring
        self.triangles = []
        self.style = {}           # colours of parts

    def transform(self, fn):
        self.positions = [fn(p) for p in self.positions]


def signed_volume(positions, triangles):
    vol = 0.0
    for a, b, c in triangles:
        vol += dot(positions[a], cross(positions[b], positions[c]))
    return vol / 6.0


def param_shell(kind, ts, nphi, point):
    """Closed shell from point(t, phi); ts runs 0..1 and point(0, .), point(1, .) are poles.

    The seam column (phi = 2 pi) and the pole copies repeat positions exactly, so welding by
    position closes the surface. Winding is chosen so the signed volume is positive.
    """
    if len(ts) < 3 or ts[0] != 0.0 or ts[-1] != 1.0:
        raise ValueError("ts must start at 0, end at 1 and hold at least one ring")
    sh = Shell(kind)
    bottom = point(0.0, 0.0)
    top = point(1.0, 0.0)
    pole0 = len(sh.positions)
    for j in range(nphi):
        sh.positions.append(bottom)
        sh.uvs.append(((j + 0.5) / nphi, 1.0))
        sh.params.append((0.0, TAU * (j + 0.5) / nphi))
    rings = []
    for t in ts[1:-1]:
        start = len(sh.positions)
        first = None
        for j in range(nphi + 1):
            phi = TAU * j / nphi
            if j == nphi:
                p = first
            else:
                p = point(t, phi)
                if j == 0:
                    first = p
            sh.positions.append(p)
            sh.uvs.append((j / nphi, 1.0 - t))
            sh.params.append((t, phi if j < nphi else 0.0))
        rings.append(start)
    pole1 = len(sh.positions)
    for j in range(nphi):
        sh.positions.append(top)
        sh.uvs.append(((j + 0.5) / nphi, 0.0))
        sh.params.append((1.0, TAU * (j + 0.5) / nphi))

    tris = []
    r0 = rings[0]
    for j in range(nphi):
        tris.append((pole0 + j, r0 + j + 1, r0 + j))
    for k in range(len(rings) - 1):
        a0, b0 = rings[k], rings[k + 1]
        for j in range(nphi):
            a, b = a0 + j, a0 + j + 1
            c, d = b0 + j + 1, b0 + j
            tris.append((a, b, c))
            tris.append((a, c, d))
    rl = rings[-1]
    for j in range(nphi):
        tris.append((pole1 + j, rl + j, rl + j + 1))
    if signed_volume(sh.positions, tris) < 0.0:
        tris = [(a, c, b) for a, b, c in tris]
    sh.triangles = tris
    return sh


def uniform_ts(n):
    return [i / n for i in range(n + 1)]


# --- profiles -------------------------------------------------------------------------

def _catmull_rom(p0, p1, p2, p3, samples):
    """Centripetal Catmull-Rom from p1 to p2 (no cusps or self-loops on uneven spacing)."""
    def tj(ti, a, b):
        return ti + max(math.hypot(b[0] - a[0], b[1] - a[1]), 1e-9) ** 0.5
    t0 = 0.0
    t1 = tj(t0, p0, p1)
    t2 = tj(t1, p1, p2)
    t3 = tj(t2, p2, p3)
    out = []
    for s in range(samples):
        t = t1 + (t2 - t1) * s / samples
        def blend(ta, tb, a, b):
            w = (t - ta) / (tb - ta)
            return (a[0] + (b[0] - a[0]) * w, a[1] + (b[1] - a[1]) * w)
        a1 = blend(t0, t1, p0, p1)
        a2 = blend(t1, t2, p1, p2)
        a3 = blend(t2, t3, p2, p3)
        b1 = blend(t0, t2, a1, a2)
        b2 = blend(t1, t3, a2, a3)
        out.append(blend(t1, t2, b1, b2))
    return out


def ellipsoid_points(radius, height, power=2.0, egg=0.0, dimple_top=0.0, dimple_bottom=0.0, dimple_width=0.3,
                     steps=16):
    """Control points of a (super)ellipse silhouette, bottom pole to top pole.

    power > 2 squares the shoulders; egg > 0 widens the top half, < 0 the bottom half;
    dimples sink the poles (apple-like stem cavities) over dimple_width radians of the outline.
    """
    pts = []
    e = 2.0 / power
    for k in range(steps + 1):
        a = math.pi * k / steps
        s, c = math.sin(a), math.cos(a)
        r = radius * abs(s) ** e
        h = 0.5 * height * (1.0 - math.copysign(abs(c) ** e, c))
        r *= 1.0 + egg * (h / height - 0.5) * 2.0
        h -= dimple_top * math.exp(-((math.pi - a) / dimple_width) ** 2)
        h += dimple_bottom * math.exp(-(a / dimple_width) ** 2)
        pts.append([0.0 if k in (0, steps) else r, h])
    return pts


class Profile:
    """A silhouette (radius r, axial h) through control points, from pole to pole.

    Parametrised by normalised arc length t in [0, 1]. Phantom points mirrored across the
    axis make the curve meet the axis at a right angle, so the poles are smooth.
    """

    def __init__(self, points, samples_per_segment=48):
        if isinstance(points, dict):
            points = ellipsoid_points(**points["ellipsoid"])
        pts = [tuple(map(float, p)) for p in points]
        if len(pts) < 3 or pts[0][0] != 0.0 or pts[-1][0] != 0.0:
            raise ValueError("a profile needs >= 3 points and must start and end on the axis (r = 0)")
        if any(p[0] < 0.0 for p in pts):
            raise ValueError("profile radii must be >= 0")
        ext = [(-pts[1][0], pts[1][1])] + pts + [(-pts[-2][0], pts[-2][1])]
        dense = []
        for i in range(1, len(ext) - 2):
            dense.extend(_catmull_rom(ext[i - 1], ext[i], ext[i + 1], ext[i + 2], samples_per_segment))
        dense.append(pts[-1])
        dense[0] = pts[0]
        # The spline may dip a hair below r = 0 next to a pole; clamp it.
        self.dense = [(max(r, 0.0), h) for r, h in dense]
        self.dense[0] = (0.0, pts[0][1])
        self.dense[-1] = (0.0, pts[-1][1])
        for i in range(1, len(self.dense) - 1):
            if self.dense[i][0] <= 0.0:
                raise ValueError("profile touches the axis between its poles; the shell would pinch")
        acc = [0.0]
        for i in range(1, len(self.dense)):
            a, b = self.dense[i - 1], self.dense[i]
            acc.append(acc[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
        self.total = acc[-1]
        self.acc = [a / self.total for a in acc]
        self.check_simple()

    def at(self, t):
        """(r, h) at normalised arc length t."""
        if t <= 0.0:
            return self.dense[0]
        if t >= 1.0:
            return self.dense[-1]
        lo, hi = 0, len(self.acc) - 1
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if self.acc[mid] <= t:
                lo = mid
            else:
                hi = mid
        w = (t - self.acc[lo]) / (self.acc[hi] - self.acc[lo])
        a, b = self.dense[lo], self.dense[hi]
        return (a[0] + (b[0] - a[0]) * w, a[1] + (b[1] - a[1]) * w)

    def bounds(self):
        rs = [p[0] for p in self.dense]
        hs = [p[1] for p in self.dense]
        return max(rs), min(hs), max(hs)

    def check_simple(self):
        """A self-crossing silhouette would make a self-intersecting solid: refuse it."""
        pts = self.dense[::2] + ([self.dense[-1]] if len(self.dense) % 2 == 0 else [])
        n = len(pts)
        def ccw(a, b, c):
            return (c[1] - a[1]) * (b[0] - a[0]) - (b[1] - a[1]) * (c[0] - a[0])
        for i in range(n - 1):
            a, b = pts[i], pts[i + 1]
            for j in range(i + 2, n - 1):
                c, d = pts[j], pts[j + 1]
                if ccw(a, c, d) * ccw(b, c, d) < 0 and ccw(a, b, c) * ccw(a, b, d) < 0:
                    raise ValueError("profile crosses itself near r=%.3f h=%.3f" % a)


# --- fruit body -----------------------------------------------------------------------

def _window(t, lo, hi, soft=0.06):
    """1 inside [lo, hi], fading to 0 over `soft` outside it."""
    return smoothstep(lo - soft, lo, t) * (1.0 - smoothstep(hi, hi + soft, t))


class Body:
    """A fruit body of revolution with angular features, optionally lying and bent.

    shape keys: profile, axis ("y" upright or "x" lying), section [a, b] cross-section
    scales, ribs, crease, lobes (packed berries), bumps, bend. See fruits.json and
    docs/content-tools.md.
    """

    def __init__(self, shape, seed):
        self.shape = shape
        self.seed = seed
        self.profile = Profile(shape["profile"])
        self.axis = shape.get("axis", "y")
        if self.axis not in ("x", "y"):
            raise ValueError("axis must be 'x' or 'y'")
        sec = shape.get("section", [1.0, 1.0])
        self.sa, self.sb = float(sec[0]), float(sec[1])
        rmax, hmin, hmax = self.profile.bounds()
        self.hmid = 0.5 * (hmin + hmax)
        self.rmax = rmax
        bend = shape.get("bend", 0.0)
        self.bend_radius = (hmax - hmin) / bend if bend else 0.0

    def modulation(self, t, phi):
        m = 1.0
        for rib in self.shape.get("ribs", []):
            k = rib["count"]
            g = 1.0 - abs(math.cos(0.5 * k * (phi - math.radians(rib.get("phase", 0.0))))) ** rib.get("sharp", 1.0)
            m *= 1.0 - rib["depth"] * g * _window(t, rib.get("from", 0.0), rib.get("to", 1.0), rib.get("soft", 0.06))
        for cr in self.shape.get("creases", []):
            d = (phi - math.radians(cr["angle"]) + math.pi) % TAU - math.pi
            m *= 1.0 - cr["depth"] * math.exp(-(d / cr["width"]) ** 2) * _window(t, cr.get("from", 0.0), cr.get("to", 1.0), 0.1)
        for lb in self.shape.get("lobes", []):
            m *= 1.0 - lb["depth"] * self._groove(lb, t, phi)
        return m

    @staticmethod
    def _groove(lb, t, phi):
        """0 on the top of a berry, 1 in the grooves between them: berries packed in rows over
        [from, to] of the profile, count round, every other row half a berry round (a bunch)."""
        t0, t1 = lb.get("from", 0.0), lb.get("to", 1.0)
        if not t0 < t < t1:
            return 0.0
        u = (t - t0) / (t1 - t0) * lb["rows"]
        row = math.floor(u)
        du = u - row - 0.5
        v = phi / TAU * lb["count"] + (0.5 if row % 2 else 0.0) + lb.get("phase", 0.0) / 360.0 * lb["count"]
        dv = v - math.floor(v) - 0.5
        rho = min(1.0, 2.0 * math.sqrt(du * du + dv * dv))
        # Fade out towards the ends of the range so the surface meets the plain profile there.
        soft = lb.get("soft", 0.04)
        # A rounded valley (no slope at the berry's top or at the groove) keeps the normals sound.
        return (0.5 - 0.5 * math.cos(math.pi * rho)) * _window(t, t0 + soft, t1 - soft, soft)

    def _place(self, r, h, phi):
        if self.axis == "y":
            p = (r * self.sa * math.cos(phi), h, r * self.sb * math.sin(phi))
        else:
            p = (h - self.hmid, r * self.sa * math.cos(phi), r * self.sb * math.sin(phi))
            if self.bend_radius:
                rc = self.bend_radius
                th = p[0] / rc
                p = ((rc - p[1]) * math.sin(th), rc - (rc - p[1]) * math.cos(th), p[2])
        return p

    def point(self, t, phi):
        r, h = self.profile.at(t)
        if r == 0.0:
            return self._place(0.0, h, 0.0)
        r *= self.modulation(t, phi)
        bumps = self.shape.get("bumps")
        if bumps:
            base = self._place(r, h, phi)
            f = bumps["scale"] / max(self.rmax, 1e-6)
            n = noise.fbm3(base[0] * f, base[1] * f, base[2] * f, 2, self.seed + 7) - 0.5
            r *= 1.0 + bumps["amount"] * 2.0 * n
        return self._place(r, h, phi)

    def centreline(self, t):
        _, h = self.profile.at(t)
        return self._place(0.0, h, 0.0)

    def pole(self, which):
        """(position, outward axial direction) at the 'top' (t = 1) or 'bottom' (t = 0) pole."""
        t = 1.0 if which == "top" else 0.0
        pos = self.point(t, 0.0)
        _, h = self.profile.at(t)
        eps = 1e-3 * (1.0 if which == "top" else -1.0)
        ahead = self._place(0.0, h + eps, 0.0)
        return pos, normalize(sub(ahead, pos))

    def frame(self, t, phi):
        """Surface point, outward normal and unit tangent towards t = 1 at (t, phi)."""
        e = 1e-4
        p = self.point(t, phi)
        dt = normalize(sub(self.point(min(t + e, 1.0), phi), self.point(max(t - e, 0.0), phi)))
        dp = sub(self.point(t, phi + e), self.point(t, phi - e))
        n = normalize(cross(dp, dt))
        # Outward: away from the centreline at this height.
        c = self.centreline(t)
        if dot(n, sub(p, c)) < 0.0:
            n = mul(n, -1.0)
        return p, n, dt

    def build(self, rings, segments):
        sh = param_shell("body", uniform_ts(rings), segments, self.point)
        return sh


# --- stems, leaves, scales ------------------------------------------------------------

def _bezier(p0, p1, p2, t):
    u = 1.0 - t
    return add(add(mul(p0, u * u), mul(p1, 2.0 * u * t)), mul(p2, t * t))


def stem_shell(base, direction, length_, r0, r1, bend_dir, bend, nphi=8, rings=8):
    """A tapered, gently curved stalk with rounded ends, from base along direction."""
    d = normalize(direction)
    tip_dir = normalize(add(d, mul(bend_dir, bend)))
    p0 = base
    p1 = add(base, mul(d, 0.5 * length_))
    p2 = add(p1, mul(tip_dir, 0.5 * length_))
    side0 = any_perpendicular(d)
    cap0 = min(0.45, r0 / length_)
    cap1 = min(0.45, r1 / length_)

    def spine(t):
        return _bezier(p0, p1, p2, t)

    def point(t, phi):
        c = spine(t)
        tan = normalize(sub(spine(min(t + 1e-3, 1.0)), spine(max(t - 1e-3, 0.0))))
        a = normalize(cross(tan, side0)) if abs(dot(tan, side0)) < 0.99 else any_perpendicular(tan)
        b = cross(tan, a)
        r = r0 + (r1 - r0) * t
        if t < cap0:
            r *= math.sqrt(max(0.0, 1.0 - ((cap0 - t) / cap0) ** 2))
        if t > 1.0 - cap1:
            r *= math.sqrt(max(0.0, 1.0 - ((t - (1.0 - cap1)) / cap1) ** 2))
        if t <= 0.0 or t >= 1.0:
            return c
        return add(c, add(mul(a, r * math.cos(phi)), mul(b, r * math.sin(phi))))

    # Denser rings at the rounded ends keep the caps round.
    ts = [0.0, cap0 * 0.35, cap0]
    for i in range(1, rings - 3):
        ts.append(cap0 + (1.0 - cap0 - cap1) * i / (rings - 3))
    ts += [1.0 - cap1, 1.0 - cap1 * 0.35, 1.0]
    return param_shell("stem", ts, nphi, point)


def leaf_shell(base, direction, side, length_, width, thickness, droop=(0.0, 0.0, 0.0),
               fold=0.0, power=0.8, nphi=12, rings=10, kind="leaf"):
    """A closed, thin lens-shaped leaf from its base along direction; side spans its width.

    droop: offset of the tip (scaled by t^2) so the leaf arcs; fold: V-shape across the
    blade, as a fraction of the local half-width, along the blade normal.
    """
    d = normalize(direction)
    s = normalize(sub(side, mul(d, dot(side, d))))
    n = cross(s, d)

    def point(t, phi):
        c = add(add(base, mul(d, length_ * t)), mul(droop, t * t))
        if t <= 0.0 or t >= 1.0:
            return c
        env = math.sin(math.pi * t ** 0.8)
        w = width * 0.5 * env ** power
        th = thickness * 0.5 * env ** 0.5
        # A squarish (superellipse) section gives the blade a blunt rim whose faces look
        # sideways, so smooth normals there stay true to both faces.
        cp, sp = math.cos(phi), math.sin(phi)
        across = w * math.copysign(abs(cp) ** 0.5, cp)
        lift = th * math.copysign(abs(sp) ** 0.5, sp) + fold * (across * across) / max(width * 0.5, 1e-6)
        return add(add(c, mul(s, across)), mul(n, lift))

    ts = uniform_ts(rings)
    return param_shell(kind, ts, nphi, point)
