"""Closed-mesh checks the engine's plane slicer depends on.

A mesh passes when, after welding vertices by position, every shell is closed and
edge-manifold (each edge used by exactly two triangles, once in each direction), no triangle
is degenerate, every shell has positive signed volume (outward winding, normal =
normalize(cross(b - a, c - a))) and the vertex normals agree with the faces they touch.
"""

import math


class MeshError(Exception):
    pass


def weld(positions, quantum=1e-6):
    """Merge vertices at the same position: (unique positions, index map)."""
    keys = {}
    remap = []
    welded = []
    for p in positions:
        k = (round(p[0] / quantum), round(p[1] / quantum), round(p[2] / quantum))
        idx = keys.get(k)
        if idx is None:
            idx = len(welded)
            keys[k] = idx
            welded.append(p)
        remap.append(idx)
    return welded, remap


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def check_closed(positions, triangles, normals=None, label="mesh", min_area=1e-9, min_edge=1e-4):
    """Validate one triangle set; return a dict of figures, raise MeshError on any fault."""
    welded, remap = weld(positions)
    tris = [(remap[a], remap[b], remap[c]) for a, b, c in triangles]
    faults = []
    face_normals = []
    for i, (a, b, c) in enumerate(tris):
        if a == b or b == c or a == c:
            faults.append("triangle %d collapses after welding" % i)
            face_normals.append((0.0, 0.0, 0.0))
            continue
        n = _cross(_sub(welded[b], welded[a]), _sub(welded[c], welded[a]))
        area = 0.5 * math.sqrt(_dot(n, n))
        if not area > min_area:
            faults.append("triangle %d is degenerate (area %.3g)" % (i, area))
            face_normals.append((0.0, 0.0, 0.0))
            continue
        face_normals.append((n[0] / (2 * area), n[1] / (2 * area), n[2] / (2 * area)))

    shortest = min(math.sqrt(_dot(_sub(welded[a], welded[b]), _sub(welded[a], welded[b])))
                   for t in tris for a, b in ((t[0], t[1]), (t[1], t[2]), (t[2], t[0])) if a != b) if tris else 0.0
    if shortest < min_edge:
        faults.append("an edge is %.2g long, shorter than %.2g: a looser weld would collapse it" % (shortest, min_edge))

    directed = {}
    for i, (a, b, c) in enumerate(tris):
        for e in ((a, b), (b, c), (c, a)):
            if e in directed:
                faults.append("directed edge %s used twice (triangles %d and %d): winding flips or edge is non-manifold"
                              % (e, directed[e], i))
            directed[e] = i
    for (a, b) in directed:
        if (b, a) not in directed:
            faults.append("edge (%d, %d) has only one triangle: open boundary" % (a, b))
    if faults:
        raise MeshError("%s: %d fault(s), first: %s" % (label, len(faults), "; ".join(faults[:5])))

    # Shells: triangles connected through shared edges.
    parent = list(range(len(tris)))

    def find(x):
        while parent[x] != x:
            parent[x] = parent[parent[x]]
            x = parent[x]
        return x

    for (a, b), i in directed.items():
        j = directed[(b, a)]
        ri, rj = find(i), find(j)
        if ri != rj:
            parent[ri] = rj
    shells = {}
    for i in range(len(tris)):
        shells.setdefault(find(i), []).append(i)
    volumes = []
    for members in shells.values():
        vol = 0.0
        for i in members:
            a, b, c = tris[i]
            vol += _dot(welded[a], _cross(welded[b], welded[c]))
        vol /= 6.0
        if not vol > 0.0:
            raise MeshError("%s: a shell of %d triangles has signed volume %.4g (inside out)"
                            % (label, len(members), vol))
        volumes.append(vol)
        # A closed sphere-like shell has Euler characteristic 2.
        verts = {v for i in members for v in tris[i]}
        edges = 3 * len(members) // 2
        if len(verts) - edges + len(members) != 2:
            raise MeshError("%s: a shell has Euler characteristic %d (expected 2: handles or pinches)"
                            % (label, len(verts) - edges + len(members)))

    worst_normal = 1.0
    if normals is not None:
        for (ta, tb, tc), fn in zip(triangles, face_normals):
            for v in (ta, tb, tc):
                d = _dot(normals[v], fn)
                worst_normal = min(worst_normal, d)
        if worst_normal <= 0.0:
            raise MeshError("%s: a vertex normal points against its face (dot %.3f)" % (label, worst_normal))
    return {"triangles": len(tris), "shells": len(shells), "volumes": volumes,
            "worstNormalDot": worst_normal, "shortestEdge": shortest}


def concavity_depth(positions, triangles, normals):
    """Deepest point below the convex hull, measured along the vertex normal; ~0 when convex.

    For each vertex v with normal n, the hull's support in direction n minus n.v: a dimple,
    waist or crescent shows up as how far it sinks in from the hull.
    """
    used = sorted({v for t in triangles for v in t})
    pts = [positions[v] for v in used]
    worst = 0.0
    seen = set()
    for v in used:
        p, n = positions[v], normals[v]
        key = (round(p[0], 5), round(p[1], 5), round(p[2], 5))
        if key in seen:
            continue
        seen.add(key)
        nx, ny, nz = n
        depth = max(nx * x + ny * y + nz * z for x, y, z in pts) - (nx * p[0] + ny * p[1] + nz * p[2])
        if depth > worst:
            worst = depth
    return worst


def selftest():
    """Check that each kind of fault is caught on a small octahedron; return failures."""
    pts = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]
    good = [(0, 2, 4), (2, 1, 4), (1, 3, 4), (3, 0, 4), (2, 0, 5), (1, 2, 5), (3, 1, 5), (0, 3, 5)]
    far = [(x + 5, y, z) for x, y, z in pts]
    cases = [
        # (reason, positions, triangles, should pass)
        ("a closed octahedron passes", pts, good, True),
        ("two disjoint closed shells pass", pts + far, good + [(a + 6, b + 6, c + 6) for a, b, c in good], True),
        ("a missing triangle leaves a hole", pts, good[1:], False),
        ("one flipped triangle breaks consistent winding", pts, [(0, 4, 2)] + good[1:], False),
        ("an inside-out shell has negative volume", pts, [(a, c, b) for a, b, c in good], False),
        ("a repeated corner is degenerate", pts, good + [(0, 0, 2)], False),
        ("a sliver vertex closer than the weld slack is refused", pts + [(1.00001, 0, 0)], [(6, 2, 4)] + good[1:], False),
        ("a duplicated vertex position still welds closed", pts + [(1, 0, 0)], [(6, 2, 4)] + good[1:], True),
        ("a fin (edge used by four triangles) is non-manifold", pts, good + [(0, 2, 4), (2, 0, 4)], False),
    ]
    failures = []
    for reason, p, t, ok in cases:
        try:
            check_closed(p, t, label="selftest")
            passed = True
        except MeshError:
            passed = False
        if passed != ok:
            failures.append(reason)
    return failures
