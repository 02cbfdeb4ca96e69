#!/usr/bin/env python3
"""Builds the meshes and materials of the game scene: the track, its kerbs, the sea around it,
the magnet field that follows the body, and the finish confetti's material.

    python3 tools/gamescene/scenegen.py            # write everything
    python3 tools/gamescene/scenegen.py --check    # write nothing; fail naming every file that differs

Writes assets/Pomelix/Scene/<name>.gltf, <name>.mat and Kerb.png. Deterministic. Units are world units:
x right, y up, z forward; the track runs along +z around x = 0 (the body is steered within
x = +-1.9), its top at y = 0.
"""

import json
import math
import os
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "fruitgen"))
sys.path.insert(1, os.path.join(ROOT, "tools", "shared"))
import gltf_io  # noqa: E402  (the fruit tool's glTF writer)
import pngio  # noqa: E402  (the tools' PNG writer)
import staleness  # noqa: E402

OUT = os.path.join(ROOT, "assets", "Pomelix", "Scene")

TRACK_HALF_WIDTH = 2.2      # the steering limit is 1.9; the body's edge may reach it
TRACK_START, TRACK_END = -30.0, 520.0
TRACK_DEPTH = 0.6           # the slab's thickness under the surface
KERB_WIDTH, KERB_HEIGHT, KERB_BLOCK = 0.28, 0.16, 1.0  # a red and a white block every 2 units


class Builder:
    def __init__(self, submeshes):
        self.p, self.n, self.uv, self.c = [], [], [], []
        self.tris = [[] for _ in range(submeshes)]

    def quad(self, sub, a, b, c, d, normal, uvs=((0, 0), (1, 0), (1, 1), (0, 1))):
        """a, b, c, d counter-clockwise seen from the side normal points to (engine winding)."""
        base = len(self.p)
        for v, t in zip((a, b, c, d), uvs):
            self.p.append(v)
            self.n.append(normal)
            self.uv.append(t)
            self.c.append((1.0, 1.0, 1.0, 1.0))
        # The engine is left-handed: cross(b - a, c - a) must point along the normal.
        ax, ay, az = (b[i] - a[i] for i in range(3))
        bx, by, bz = (c[i] - a[i] for i in range(3))
        cross = (ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx)
        if sum(cross[i] * normal[i] for i in range(3)) < 0:
            self.tris[sub] += [(base, base + 2, base + 1), (base, base + 3, base + 2)]
        else:
            self.tris[sub] += [(base, base + 1, base + 2), (base, base + 2, base + 3)]

    def write(self, name, materials):
        gltf_io.write_gltf(os.path.join(OUT, name + ".gltf"), name, self.p, self.n, self.uv, self.c, self.tris,
                           [{"name": m} for m in materials])


def track():
    """The slab the body runs on: its top is the ground that draws the holes."""
    b = Builder(2)
    w, z0, z1 = TRACK_HALF_WIDTH, TRACK_START, TRACK_END
    # Top in strips along z so the fog and the lighting have vertices to work with.
    step = 10.0
    z = z0
    while z < z1:
        e = min(z + step, z1)
        b.quad(0, (-w, 0, z), (w, 0, z), (w, 0, e), (-w, 0, e), (0, 1, 0))
        z = e
    # Sides and ends of the slab in the second material (they show through the holes).
    d = -TRACK_DEPTH
    b.quad(1, (-w, d, z0), (-w, 0, z0), (-w, 0, z1), (-w, d, z1), (-1, 0, 0))
    b.quad(1, (w, d, z0), (w, d, z1), (w, 0, z1), (w, 0, z0), (1, 0, 0))
    b.quad(1, (-w, d, z0), (w, d, z0), (w, 0, z0), (-w, 0, z0), (0, 0, -1))
    b.write("Track", ["ground", "side"])


def kerbs():
    """A kerb along both edges of the track; its stripes come from a repeating texture."""
    b = Builder(1)
    z0, z1, top, bottom = TRACK_START, TRACK_END, KERB_HEIGHT, -TRACK_DEPTH
    u0, u1 = z0 / (2 * KERB_BLOCK), z1 / (2 * KERB_BLOCK)  # one red and one white block per texture width
    for side in (-1, 1):
        inner = side * TRACK_HALF_WIDTH
        outer = side * (TRACK_HALF_WIDTH + KERB_WIDTH)
        lo, hi = min(inner, outer), max(inner, outer)
        stripes = ((u0, 0), (u0, 1), (u1, 1), (u1, 0))
        b.quad(0, (lo, top, z0), (hi, top, z0), (hi, top, z1), (lo, top, z1), (0, 1, 0),
               uvs=((u0, 0), (u0, 1), (u1, 1), (u1, 0)))
        b.quad(0, (lo, bottom, z0), (lo, top, z0), (lo, top, z1), (lo, bottom, z1), (-1, 0, 0), uvs=stripes)
        b.quad(0, (hi, bottom, z0), (hi, bottom, z1), (hi, top, z1), (hi, top, z0), (1, 0, 0), uvs=stripes)
    b.write("Kerbs", ["kerb"])


def kerb_texture():
    """64 x 4: a red half and a white half."""
    red, white = (255, 90, 120, 255), (255, 255, 255, 255)
    rgba = bytearray()
    for _ in range(4):
        for x in range(64):
            rgba += bytes(red if x < 32 else white)
    pngio.write_png(os.path.join(OUT, "Kerb.png"), 64, 4, bytes(rgba))


def sea():
    """A wide plane below the track: the water the track crosses."""
    b = Builder(1)
    w, y = 60.0, -1.2
    z = TRACK_START - 20
    while z < TRACK_END + 60:
        e = z + 20
        b.quad(0, (-w, y, z), (w, y, z), (w, y, e), (-w, y, e), (0, 1, 0))
        z = e
    b.write("Sea", ["sea"])


def block():
    """A unit cube centred at the origin (props, test tracks)."""
    b = Builder(1)
    h = 0.5
    b.quad(0, (-h, h, -h), (h, h, -h), (h, h, h), (-h, h, h), (0, 1, 0))
    b.quad(0, (-h, -h, -h), (-h, -h, h), (h, -h, h), (h, -h, -h), (0, -1, 0))
    b.quad(0, (-h, -h, -h), (h, -h, -h), (h, h, -h), (-h, h, -h), (0, 0, -1))
    b.quad(0, (-h, -h, h), (-h, h, h), (h, h, h), (h, -h, h), (0, 0, 1))
    b.quad(0, (-h, -h, -h), (-h, h, -h), (-h, h, h), (-h, -h, h), (-1, 0, 0))
    b.quad(0, (h, -h, -h), (h, -h, h), (h, h, h), (h, h, -h), (1, 0, 0))
    b.write("Block", ["block"])


def gem():
    """An octahedron 0.5 across, flat-shaded: a diamond."""
    b = Builder(1)
    top, bottom = (0, 0.3, 0), (0, -0.3, 0)
    ring = [(0.25 * math.cos(k * math.pi / 2), 0, 0.25 * math.sin(k * math.pi / 2)) for k in range(4)]
    for k in range(4):
        a, c = ring[k], ring[(k + 1) % 4]
        for apex in (top, bottom):
            n = [(a[i] + c[i] + apex[i]) / 3 for i in range(3)]
            length = math.sqrt(sum(v * v for v in n))
            n = tuple(v / length for v in n)
            base = len(b.p)
            for v in (apex, a, c):
                b.p.append(v)
                b.n.append(n)
                b.uv.append((0, 0))
                b.c.append((1.0, 1.0, 1.0, 1.0))
            ax, ay, az = (a[i] - apex[i] for i in range(3))
            bx, by, bz = (c[i] - apex[i] for i in range(3))
            cross = (ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx)
            if sum(cross[i] * n[i] for i in range(3)) < 0:
                b.tris[0].append((base, base + 2, base + 1))
            else:
                b.tris[0].append((base, base + 1, base + 2))
    b.write("Gem", ["gem"])


def magnet_field():
    """A flat ring on the ground around the body while the magnet pulls."""
    b = Builder(1)
    inner, outer, segments = 0.55, 0.85, 48
    for k in range(segments):
        a0 = 2 * math.pi * k / segments
        a1 = 2 * math.pi * (k + 1) / segments
        p = [(r * math.cos(a), 0.03, r * math.sin(a)) for r, a in ((inner, a0), (outer, a0), (outer, a1), (inner, a1))]
        b.quad(0, p[0], p[1], p[2], p[3], (0, 1, 0),
               uvs=((k / segments, 0), (k / segments, 1), ((k + 1) / segments, 1), ((k + 1) / segments, 0)))
    b.write("MagnetField", ["field"])


MATERIALS = {
    "Ground": {"shader": "ground", "params": {
        "_Color": "#FBF6FF", "_TileColor": [0.9, 0.86, 1.0, 0.5], "_TileSize": 1.1,
        "_HoleRimColor": "#5B3D7A", "_HoleRimWidth": 0.14}},
    "TrackSide": {"shader": "lit", "params": {"_Color": "#B89CE0", "_Glossiness": 0.1}},
    "Kerb": {"shader": "lit", "params": {"_MainTex": "Pomelix/Scene/Kerb", "_Glossiness": 0.3}},
    "Sea": {"shader": "lit", "params": {"_Color": "#6FD3F2", "_Glossiness": 0.6, "_RimStrength": 0.2}},
    "MagnetField": {"shader": "transparent", "params": {"_Color": [0.35, 0.75, 1.0, 0.55], "_Glossiness": 0,
                                                        "_Emission": [0.2, 0.45, 0.7, 1]}},
    "Confetti": {"shader": "particle", "params": {"_Shape": 1, "_Softness": 0.05}},
    "Sparkle": {"shader": "particleAdditive", "params": {"_Softness": 0.5}},
    "JuiceTrail": {"shader": "trail", "params": {"_EdgeSoftness": 0.6}},
}


def write_all():
    os.makedirs(OUT, exist_ok=True)
    track()
    kerbs()
    kerb_texture()
    sea()
    magnet_field()
    block()
    gem()
    for name, material in sorted(MATERIALS.items()):
        with open(os.path.join(OUT, name + ".mat"), "w", encoding="utf-8", newline="\n") as f:
            f.write(json.dumps(material, indent=2) + "\n")


def main(argv):
    global OUT
    if "--check" not in argv:
        write_all()
        for name in sorted(os.listdir(OUT)):
            print("wrote assets/Pomelix/Scene/" + name)
        return 0
    committed = OUT
    with tempfile.TemporaryDirectory(prefix="scenegen-") as tmp:
        OUT = tmp
        write_all()
        made = len(os.listdir(tmp))
        # Everything in the folder but the looks' own folder (looks.py) is this tool's: a file it no
        # longer writes is left over.
        stale = staleness.stale_files(tmp, committed, "assets/Pomelix/Scene", lambda name: name != "Looks")
    for line in stale:
        print("STALE " + line, file=sys.stderr)
    if stale:
        print("scenegen: run tools/gamescene/scenegen.py and commit", file=sys.stderr)
        return 1
    print("scenegen: assets/Pomelix/Scene is up to date (%d files)" % made)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
