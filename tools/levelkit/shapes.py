"""Closed low-poly shells for the level props, painted per triangle.

A shell is one closed, outward-wound triangle mesh (a topological sphere). Props are lists of
shells; shells may interpenetrate but never share a vertex position, so the closed-mesh check
of the fruit tools holds for every prop as a whole.

Colours are per triangle (flat regions read well at phone sizes); stripes, bands and checkers
are painted by splitting the shell along planes first, so every painted region has straight
edges and the mesh stays closed (a split edge gets one new vertex shared by both sides).
"""

import math

# --- vector helpers -------------------------------------------------------------------

def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def normalize(a):
    n = length(a)
    return (a[0] / n, a[1] / n, a[2] / n) if n > 0 else (0.0, 0.0, 0.0)


def euler_matrix(deg):
    """Rotation of Euler angles in degrees applied z, then x, then y (the engine's order)."""
    x, y, z = (math.radians(v) for v in deg)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    rz = ((cz, -sz, 0.0), (sz, cz, 0.0), (0.0, 0.0, 1.0))
    rx = ((1.0, 0.0, 0.0), (0.0, cx, -sx), (0.0, sx, cx))
    ry = ((cy, 0.0, sy), (0.0, 1.0, 0.0), (-sy, 0.0, cy))
    return matmul(ry, matmul(rx, rz))


def matmul(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))


def apply(m, v):
    return (m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2])


class ShapeError(Exception):
    pass


# --- the shell ------------------------------------------------------------------------

class Shell:
    """Positions and planar convex faces (vertex index lists, counter-clockwise seen from
    outside), each face with a colour; one surface (submesh name) for the whole shell."""

    def __init__(self, positions, faces, color, surface="matte", smooth=0.0):
        self.positions = [tuple(float(c) for c in p) for p in positions]
        self.faces = [list(f) for f in faces]
        self.colors = [color] * len(self.faces)
        self.surface = surface
        self.smooth = smooth  # degrees: faces closer than this share a normal; 0 = flat

    def copy(self):
        s = Shell(self.positions, self.faces, None, self.surface, self.smooth)
        s.colors = list(self.colors)
        return s

    @property
    def triangles(self):
        return [t for f in self.faces for t in fan(f)]

    def face_triangles(self):
        """(face index, triangle) for every triangle of the fan triangulation."""
        return [(i, t) for i, f in enumerate(self.faces) for t in fan(f)]

    def signed_volume(self):
        v = 0.0
        for a, b, c in self.triangles:
            v += dot(self.positions[a], cross(self.positions[b], self.positions[c]))
        return v / 6.0

    def flip(self):
        self.faces = [list(reversed(f)) for f in self.faces]
        return self

    def orient_outward(self):
        return self.flip() if self.signed_volume() < 0 else self

    def transform(self, rotation=(0, 0, 0), at=(0, 0, 0), scale_by=(1, 1, 1)):
        m = euler_matrix(rotation)
        self.positions = [add(apply(m, (p[0] * scale_by[0], p[1] * scale_by[1], p[2] * scale_by[2])), at)
                          for p in self.positions]
        if scale_by[0] * scale_by[1] * scale_by[2] < 0:
            self.flip()
        return self

    def mirrored(self, axis=0):
        s = self.copy()
        s.positions = [tuple(-c if i == axis else c for i, c in enumerate(p)) for p in s.positions]
        return s.flip()

    def mirrored_x(self):
        return self.mirrored(0)

    def centroid(self, i):
        f = self.faces[i]
        return scale(tuple(sum(self.positions[v][k] for v in f) for k in range(3)), 1.0 / len(f))

    def face_normal(self, i):
        # Newell's method: robust for any planar polygon.
        f = self.faces[i]
        n = [0.0, 0.0, 0.0]
        for a, b in zip(f, f[1:] + f[:1]):
            pa, pb = self.positions[a], self.positions[b]
            n[0] += (pa[1] - pb[1]) * (pa[2] + pb[2])
            n[1] += (pa[2] - pb[2]) * (pa[0] + pb[0])
            n[2] += (pa[0] - pb[0]) * (pa[1] + pb[1])
        return normalize(tuple(n))

    def bounds(self):
        lo = tuple(min(p[i] for p in self.positions) for i in range(3))
        hi = tuple(max(p[i] for p in self.positions) for i in range(3))
        return lo, hi

    # -- painting --------------------------------------------------------------------

    def split(self, normal, offset, snap=1e-3):
        """Split every face the plane dot(normal, p) = offset crosses; keeps the shell closed.

        A crossed edge gets one new vertex that both faces sharing it use, so no T-junctions
        appear; vertices closer than snap to the plane count as on it (no slivers).
        """
        n = normalize(normal)
        side = [dot(n, p) - offset for p in self.positions]
        side = [0.0 if abs(s) < snap else s for s in side]
        cut = {}

        def point_on(a, b):
            key = (a, b) if a < b else (b, a)
            if key not in cut:
                i, j = key
                t = side[i] / (side[i] - side[j])
                pi, pj = self.positions[i], self.positions[j]
                self.positions.append(add(pi, scale(sub(pj, pi), t)))
                side.append(0.0)
                cut[key] = len(self.positions) - 1
            return cut[key]

        faces, cols = [], []
        for f, col in zip(self.faces, self.colors):
            ss = [side[v] for v in f]
            if not (any(s > 0 for s in ss) and any(s < 0 for s in ss)):
                faces.append(f)
                cols.append(col)
                continue
            pos, neg = [], []
            for a, b in zip(f, f[1:] + f[:1]):
                sa, sb = side[a], side[b]
                if sa >= 0:
                    pos.append(a)
                if sa <= 0:
                    neg.append(a)
                if sa * sb < 0:
                    m = point_on(a, b)
                    pos.append(m)
                    neg.append(m)
            for piece in (pos, neg):
                if len(piece) < 3:
                    raise ShapeError("split: a face piece has %d corners" % len(piece))
                faces.append(piece)
                cols.append(col)
        self.faces, self.colors = faces, cols
        return self

    def paint(self, fn):
        """fn(face centroid, face normal) -> colour or None (keep); applied per face."""
        for i in range(len(self.faces)):
            c = fn(self.centroid(i), self.face_normal(i))
            if c is not None:
                self.colors[i] = c
        return self


def fan(face):
    return [(face[0], face[k], face[k + 1]) for k in range(1, len(face) - 1)]


# --- primitives -----------------------------------------------------------------------

def convex(points, normals, color, surface="matte", smooth=0.0, eps=1e-7):
    """Convex polytope from its corner points and the outward normals of all its faces."""
    pts = [tuple(float(c) for c in p) for p in points]
    faces = []
    for n in normals:
        n = normalize(n)
        top = max(dot(n, p) for p in pts)
        face = [i for i, p in enumerate(pts) if dot(n, p) > top - eps]
        if len(face) < 3:
            raise ShapeError("convex: a face normal %s touches only %d corner(s)" % (n, len(face)))
        c = scale(tuple(sum(pts[i][k] for i in face) for k in range(3)), 1.0 / len(face))
        u = normalize(sub(pts[face[0]], c))
        w = cross(n, u)
        face.sort(key=lambda i: math.atan2(dot(sub(pts[i], c), w), dot(sub(pts[i], c), u)))
        faces.append(face)
    return Shell(pts, faces, color, surface, smooth).orient_outward()


def box(size, color, bevel=0.0, surface="matte"):
    """Box centred on the origin; bevel > 0 chamfers every edge and corner."""
    hx, hy, hz = (s * 0.5 for s in size)
    if bevel <= 0:
        pts = [(sx * hx, sy * hy, sz * hz) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
        normals = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]
        return convex(pts, normals, color, surface)
    c = min(bevel, 0.45 * min(size))
    pts, normals = [], []
    for sx in (-1, 1):
        for sy in (-1, 1):
            for sz in (-1, 1):
                pts += [(sx * hx, sy * (hy - c), sz * (hz - c)), (sx * (hx - c), sy * hy, sz * (hz - c)),
                        (sx * (hx - c), sy * (hy - c), sz * hz)]
                normals.append((sx, sy, sz))
    for s in (-1, 1):
        normals += [(s, 0, 0), (0, s, 0), (0, 0, s)]
        for t in (-1, 1):
            normals += [(s, t, 0), (s, 0, t), (0, s, t)]
    return convex(pts, normals, color, surface)


def prism(polygon, depth, color, axis="z", surface="matte"):
    """A convex polygon (2D, any winding) extruded symmetrically along axis by depth.

    axis "z": polygon in (x, y); "y": polygon in (x, z); "x": polygon in (z, y).
    """
    h = depth * 0.5

    def lift(u, v, w):
        if axis == "z":
            return (u, v, w)
        if axis == "y":
            return (u, w, v)
        return (w, v, u)

    pts = [lift(u, v, s * h) for s in (-1, 1) for u, v in polygon]
    normals = [lift(0, 0, 1), lift(0, 0, -1)]
    n = len(polygon)
    area = sum(polygon[i][0] * polygon[(i + 1) % n][1] - polygon[(i + 1) % n][0] * polygon[i][1] for i in range(n))
    for i in range(n):
        (u0, v0), (u1, v1) = polygon[i], polygon[(i + 1) % n]
        eu, ev = u1 - u0, v1 - v0
        out = (ev, -eu) if area > 0 else (-ev, eu)
        normals.append(lift(out[0], out[1], 0))
    return convex(pts, normals, color, surface)


def lathe(profile, segments, color, axis="y", surface="matte", smooth=50.0, phase=0.0):
    """Surface of revolution of (r, h) points from one pole (r = 0) to the other."""
    if profile[0][0] != 0 or profile[-1][0] != 0:
        raise ShapeError("lathe: the profile must start and end on the axis (r = 0)")
    pts, rings = [], []
    for r, hgt in profile:
        if r == 0:
            pts.append((0.0, hgt, 0.0))
            rings.append([len(pts) - 1])
        else:
            ring = []
            for k in range(segments):
                a = 2 * math.pi * (k + phase) / segments
                pts.append((r * math.cos(a), hgt, r * math.sin(a)))
                ring.append(len(pts) - 1)
            rings.append(ring)
    faces = []
    for lo, hi in zip(rings, rings[1:]):
        if len(lo) == 1 and len(hi) == 1:
            raise ShapeError("lathe: two poles in a row")
        for k in range(segments):
            k1 = (k + 1) % segments
            if len(lo) == 1:
                faces.append([lo[0], hi[k1], hi[k]])
            elif len(hi) == 1:
                faces.append([lo[k], lo[k1], hi[0]])
            else:
                # Rings are level circles at the same angles: the quad is a planar trapezoid.
                faces.append([lo[k], lo[k1], hi[k1], hi[k]])
    s = Shell(pts, faces, color, surface, smooth).orient_outward()
    if axis == "x":
        s.transform(rotation=(0, 0, -90))
    elif axis == "z":
        s.transform(rotation=(90, 0, 0))
    return s


def cylinder(radius, height, segments, color, axis="y", surface="matte", radius_top=None, phase=0.5):
    rt = radius if radius_top is None else radius_top
    h = height * 0.5
    prof = [(0, -h), (radius, -h)] + ([(rt, h)] if rt > 0 else []) + [(0, h)]
    return lathe(prof, segments, color, axis, surface, smooth=50.0 if segments >= 8 else 0.0, phase=phase)


def sphere(radius, segments, rings, color, surface="matte", smooth=50.0):
    prof = [(0, -radius)]
    for i in range(1, rings):
        a = math.pi * i / rings - math.pi / 2
        prof.append((radius * math.cos(a), radius * math.sin(a)))
    prof.append((0, radius))
    return lathe(prof, segments, color, "y", surface, smooth)


def arc(radius, width, depth, start_deg, end_deg, segments, colors, surface="matte", overlap=0.04):
    """A bent bar in the x-y plane made of convex wedge blocks (one shell each).

    radius: centre line; width: radial size; depth: along z. Neighbouring blocks overlap a
    little instead of sharing end faces, so no two shells share a vertex.
    colors: one colour, or a list that the blocks take in turn.
    """
    if not isinstance(colors, list):
        colors = [colors]
    shells = []
    full = abs(abs(end_deg - start_deg) - 360.0) < 1e-9
    step = (end_deg - start_deg) / segments
    for k in range(segments):
        a0 = math.radians(start_deg + step * (k - overlap))
        a1 = math.radians(start_deg + step * (k + 1 + overlap))
        # A full ring overlaps all round; an open arc ends exactly where it is asked to.
        if k == 0 and not full:
            a0 = math.radians(start_deg)
        if k == segments - 1 and not full:
            a1 = math.radians(end_deg)
        ri, ro = radius - width * 0.5, radius + width * 0.5
        poly = [(ri * math.cos(a0), ri * math.sin(a0)), (ro * math.cos(a0), ro * math.sin(a0)),
                (ro * math.cos(a1), ro * math.sin(a1)), (ri * math.cos(a1), ri * math.sin(a1))]
        shells.append(prism(poly, depth, colors[k % len(colors)], "z", surface))
    return shells


# --- painting helpers -----------------------------------------------------------------

def stripes(shell, direction, width, colors, offset=0.0):
    """Parallel bands across the shell, perpendicular to direction, width apart."""
    n = normalize(direction)
    proj = [dot(n, p) for p in shell.positions]
    lo, hi = min(proj), max(proj)
    k = math.floor((lo - offset) / width) + 1
    while offset + k * width < hi:
        shell.split(n, offset + k * width)
        k += 1
    shell.paint(lambda c, _n: colors[int(math.floor((dot(n, c) - offset) / width)) % len(colors)])
    return shell


def band(shell, direction, lo, hi, color):
    """Paint the slab lo <= dot(direction, p) <= hi."""
    n = normalize(direction)
    proj = [dot(n, p) for p in shell.positions]
    for v in (lo, hi):
        if min(proj) < v < max(proj):
            shell.split(n, v)
    shell.paint(lambda c, _n: color if lo <= dot(n, c) <= hi else None)
    return shell


def checker(shell, cells, colors, axes="xz", origin=(0.0, 0.0)):
    """A chequer over two axes ("xz" seen from above, "xy" seen from behind); cells = (a, b)."""
    idx = ["xyz".index(a) for a in axes]
    for axis, cell, org in zip(idx, cells, origin):
        d = tuple(1.0 if i == axis else 0.0 for i in range(3))
        vals = [p[axis] for p in shell.positions]
        k = math.floor((min(vals) - org) / cell) + 1
        while org + k * cell < max(vals) - 1e-9:
            shell.split(d, org + k * cell)
            k += 1
    shell.paint(lambda c, _n: colors[(int(math.floor((c[idx[0]] - origin[0]) / cells[0])) +
                                      int(math.floor((c[idx[1]] - origin[1]) / cells[1]))) % 2])
    return shell


# --- export ---------------------------------------------------------------------------

def corner_normals(shell, quantum=1e-6):
    """Per face corner: the area-weighted mean of neighbour faces within shell.smooth degrees."""
    fn = [shell.face_normal(i) for i in range(len(shell.faces))]
    if shell.smooth <= 0:
        return [[n] * len(f) for n, f in zip(fn, shell.faces)]
    keys = [(round(p[0] / quantum), round(p[1] / quantum), round(p[2] / quantum)) for p in shell.positions]
    area = []
    for f in shell.faces:
        a = 0.0
        for t in fan(f):
            pa, pb, pc = (shell.positions[v] for v in t)
            a += length(cross(sub(pb, pa), sub(pc, pa)))
        area.append(a)
    around = {}
    for i, f in enumerate(shell.faces):
        for v in f:
            around.setdefault(keys[v], []).append(i)
    cos_limit = math.cos(math.radians(shell.smooth))
    out = []
    for i, f in enumerate(shell.faces):
        corner = []
        for v in f:
            acc = (0.0, 0.0, 0.0)
            for j in around[keys[v]]:
                if dot(fn[i], fn[j]) >= cos_limit:
                    acc = add(acc, scale(fn[j], area[j]))
            corner.append(normalize(acc) if length(acc) > 0 else fn[i])
        out.append(corner)
    return out
