#!/usr/bin/env python3
"""Builds the level props (meshes and materials) from tools/levelkit/props.json.

    python3 tools/levelkit/props.py             # build every mesh, material and the manifest
    python3 tools/levelkit/props.py --only key  # rebuild some meshes (manifest entries updated)
    python3 tools/levelkit/props.py --check     # validate the files on disk against the manifest
    python3 tools/levelkit/props.py --selftest  # prove the painting keeps shells closed

Writes assets/Pomelix/3DModels/Props/<mesh>.gltf, <Material>.mat and props_manifest.json.
Deterministic: the same sources give byte-identical files.
"""

import ast
import json
import math
import operator
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import kitpaths as kp  # noqa: E402
import shapes as sh  # noqa: E402
import gltf_io  # noqa: E402  (tools/fruitgen)
import meshcheck  # noqa: E402  (tools/fruitgen)

SOURCE = os.path.join(kp.KIT, "props.json")
MANIFEST = os.path.join(kp.PROPS_DIR, "props_manifest.json")


class PropError(Exception):
    pass


# --- expressions ----------------------------------------------------------------------

_OPS = {ast.Add: operator.add, ast.Sub: operator.sub, ast.Mult: operator.mul, ast.Div: operator.truediv,
        ast.USub: operator.neg, ast.UAdd: operator.pos}


def _eval(node, params, where):
    if isinstance(node, ast.Expression):
        return _eval(node.body, params, where)
    if isinstance(node, ast.Constant) and isinstance(node.value, (int, float)):
        return node.value
    if isinstance(node, ast.Name):
        if node.id not in params:
            raise PropError("%s: unknown parameter %r" % (where, node.id))
        return params[node.id]
    if isinstance(node, ast.BinOp) and type(node.op) in _OPS:
        return _OPS[type(node.op)](_eval(node.left, params, where), _eval(node.right, params, where))
    if isinstance(node, ast.UnaryOp) and type(node.op) in _OPS:
        return _OPS[type(node.op)](_eval(node.operand, params, where))
    raise PropError("%s: only numbers, parameters, + - * / and brackets are allowed" % where)


def resolve(value, params, where):
    """Replace "=expr" strings by their value over params and "$name" strings by the parameter
    itself (a colour's name, say), recursively."""
    if isinstance(value, str) and value.startswith("$"):
        if value[1:] not in params:
            raise PropError("%s: unknown parameter %r" % (where, value[1:]))
        return params[value[1:]]
    if isinstance(value, str) and value.startswith("="):
        try:
            tree = ast.parse(value[1:].strip(), mode="eval")
        except SyntaxError as e:
            raise PropError("%s: bad expression %r: %s" % (where, value, e.msg))
        return _eval(tree, params, where)
    if isinstance(value, list):
        return [resolve(v, params, where) for v in value]
    if isinstance(value, dict):
        return {k: resolve(v, params, where) for k, v in value.items()}
    return value


# --- parts ----------------------------------------------------------------------------

def colour(name, palette, where):
    if isinstance(name, list) and len(name) == 3 and all(isinstance(c, (int, float)) and 0 <= c <= 255 for c in name):
        return tuple(int(c) for c in name)
    if isinstance(name, str) and name in palette:
        return tuple(palette[name])
    raise PropError("%s: unknown colour %r" % (where, name))


def gem(desc, pal, where):
    r, g, cr, tb, pv = (float(desc[k]) for k in ("radius", "girdle", "crown", "table", "pavilion"))
    seg = int(desc["segments"])
    cols = [colour(c, pal, where) for c in desc["colors"]]
    prof = [(0, -pv), (r, 0.0), (r, g), (r * tb / r if tb < r else tb, g + cr), (0, g + cr)]
    s = sh.lathe(prof, seg, cols[0], smooth=0.0, phase=0.0)

    def pick(c, n):
        k = int(math.floor((math.atan2(c[2], c[0]) / (2 * math.pi)) * seg + seg)) % seg
        if n[1] > 0.99:
            return cols[1]  # table
        if c[1] < 0:
            return cols[2] if k % 2 else cols[0]  # pavilion
        if c[1] < g:
            return cols[1]  # girdle
        return cols[0] if k % 2 else cols[1]  # crown

    s.paint(pick)
    return [s]


def teeth(desc, pal, where):
    n, r, h, w, d = int(desc["count"]), float(desc["radius"]), float(desc["height"]), float(desc["width"]), float(desc["depth"])
    col = colour(desc["color"], pal, where)
    out = []
    for k in range(n):
        t = sh.prism([(-w / 2, r - 0.03), (w / 2, r - 0.03), (-w / 4, r + h)], d, col, desc.get("axis", "z"))
        # Turn the tooth about the disc's axis (its polygon plane is perpendicular to it).
        rot = (360.0 * k / n, 0, 0) if desc.get("axis", "z") == "x" else (0, 0, 360.0 * k / n)
        out.append(t.transform(rotation=rot))
    return out


def build_part(desc, pal, where):
    kind = desc.get("shape")
    col = desc.get("color")
    c = colour(col, pal, where) if col is not None else None
    if kind == "box":
        shells = [sh.box(desc["size"], c, desc.get("bevel", 0.0))]
    elif kind == "prism":
        shells = [sh.prism([tuple(p) for p in desc["points"]], desc["depth"], c, desc.get("axis", "z"))]
    elif kind == "cylinder":
        shells = [sh.cylinder(desc["radius"], desc["height"], int(desc["segments"]), c, desc.get("axis", "y"),
                              radius_top=desc.get("radius_top"), phase=desc.get("phase", 0.5))]
    elif kind == "sphere":
        shells = [sh.sphere(desc["radius"], int(desc["segments"]), int(desc["rings"]), c)]
    elif kind == "lathe":
        shells = [sh.lathe([tuple(p) for p in desc["profile"]], int(desc["segments"]), c, desc.get("axis", "y"),
                           smooth=desc.get("smooth", 50.0))]
    elif kind == "arc":
        cols = [colour(x, pal, where) for x in desc["colors"]] if "colors" in desc else c
        shells = sh.arc(desc["radius"], desc["width"], desc["depth"], desc["from"], desc["to"], int(desc["segments"]), cols)
    elif kind == "gem":
        shells = gem(desc, pal, where)
    elif kind == "teeth":
        shells = teeth(desc, pal, where)
    else:
        raise PropError("%s: unknown shape %r" % (where, kind))
    for p in desc.get("paint", []):
        for s in shells:
            if "stripes" in p:
                q = p["stripes"]
                sh.stripes(s, q["dir"], q["width"], [colour(x, pal, where) for x in q["colors"]], q.get("offset", 0.0))
            elif "band" in p:
                q = p["band"]
                sh.band(s, q["dir"], q["from"], q["to"], colour(q["color"], pal, where))
            elif "checker" in p:
                q = p["checker"]
                sh.checker(s, q["cells"], [colour(x, pal, where) for x in q["colors"]], q.get("axes", "xz"),
                           tuple(q.get("origin", (0.0, 0.0))))
            else:
                raise PropError("%s: unknown paint %s" % (where, sorted(p)))
    surface = desc.get("surface", "matte")
    for s in shells:
        s.transform(rotation=desc.get("rot", (0, 0, 0)), at=desc.get("at", (0, 0, 0)))
        s.surface = surface
    extra = []
    if desc.get("mirrorX"):
        extra += [s.mirrored_x() for s in shells]
    if desc.get("mirrorZ"):
        extra += [s.mirrored(2) for s in shells + extra]
    return shells + extra


def build_mesh(name, desc, data):
    pal = data["palette"]
    params = {}
    parts = desc.get("parts")
    if "family" in desc:
        fam = data["families"].get(desc["family"])
        if fam is None:
            raise PropError("%s: unknown family %r" % (name, desc["family"]))
        params.update(fam.get("params", {}))
        parts = fam["parts"]
    params.update(desc.get("params", {}))
    if not parts:
        raise PropError("%s: no parts" % name)
    shells = []
    for i, p in enumerate(parts):
        where = "%s part %d" % (name, i)
        shells.extend(build_part(resolve(p, params, where), pal, where))
    k = float(desc.get("scale", 1.0))
    if k != 1.0:
        for s in shells:
            s.transform(scale_by=(k, k, k))
    if desc.get("origin") == "center":
        lo = [min(s.bounds()[0][i] for s in shells) for i in range(3)]
        hi = [max(s.bounds()[1][i] for s in shells) for i in range(3)]
        c = tuple(-(lo[i] + hi[i]) / 2 for i in range(3))
        for s in shells:
            s.transform(at=c)
    return shells


# --- output ---------------------------------------------------------------------------

def srgb_to_linear(c):
    c = c / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def mesh_arrays(shells, surface_order):
    """Vertex arrays and one triangle list per used surface, in surface_order."""
    used = [s for s in surface_order if any(shell.surface == s for shell in shells)]
    positions, normals, uvs, colors = [], [], [], []
    subs = {s: [] for s in used}
    index = {}

    def vertex(p, n, col):
        key = (tuple(round(c, 6) for c in p), tuple(round(c, 6) for c in sh.normalize(n)), col)
        k = index.get(key)
        if k is None:
            k = index[key] = len(positions)
            positions.append(key[0])
            normals.append(key[1])
            # Planar UVs: finite and stable; the props are tinted by vertex colour.
            uvs.append((round(key[0][0] + key[0][2], 6), round(key[0][1], 6)))
            colors.append(col)
        return k

    for shell in shells:
        if shell.surface not in subs:
            raise PropError("unknown surface %r" % shell.surface)
        for face, corners, col in zip(shell.faces, sh.corner_normals(shell), shell.colors):
            lin = tuple(round(srgb_to_linear(c), 6) for c in col) + (1.0,)
            normal_of = dict(zip(face, corners))
            for tri in sh.fan(face):
                subs[shell.surface].append(tuple(vertex(shell.positions[v], normal_of[v], lin) for v in tri))
    return positions, normals, uvs, colors, used, [subs[s] for s in used]


def write_material(path, surf):
    doc = {"shader": surf["shader"], "params": surf["params"]}
    kp.write_text(path, json.dumps(doc, indent=2, sort_keys=True) + "\n")


def validate_mesh(name, path, budget):
    """Read the written file back and check it; return its manifest figures."""
    try:
        attrs, subs, _doc = gltf_io.read_gltf(path)
    except (gltf_io.GltfError, OSError, ValueError, KeyError) as e:
        raise PropError("%s: unreadable: %s" % (name, e))
    pos, nrm = attrs["POSITION"], attrs["NORMAL"]
    for n in nrm:
        if abs(math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2) - 1.0) > 1e-3:
            raise PropError("%s: a normal is not unit length" % name)
    for c in attrs["COLOR_0"]:
        if not all(0.0 <= v <= 1.0 for v in c):
            raise PropError("%s: a colour is outside [0, 1]" % name)
    total = sum(len(s) for s in subs)
    if total > budget:
        raise PropError("%s: %d triangles, over the budget of %d" % (name, total, budget))
    try:
        for k, tris in enumerate(subs):
            meshcheck.check_closed(pos, tris, nrm, "%s submesh %d" % (name, k))
        whole = meshcheck.check_closed(pos, [t for s in subs for t in s], nrm, "%s whole" % name)
    except meshcheck.MeshError as e:
        raise PropError(str(e))
    lo = [min(p[i] for p in pos) for i in range(3)]
    hi = [max(p[i] for p in pos) for i in range(3)]
    return {"triangles": total, "submeshTriangles": [len(s) for s in subs], "shells": whole["shells"],
            "vertices": len(pos), "min": [kp.num(v) for v in lo], "max": [kp.num(v) for v in hi]}


GLTF_MATERIALS = {"matte": 0.8, "metal": 0.3, "gold": 0.25, "gem": 0.1, "hole": 1.0}


def build_one(name, desc, data):
    surfaces = list(data["surfaces"])
    budget = data["budget"][desc.get("budget", "default")]
    shells = build_mesh(name, desc, data)
    variants = [(name, shells)]
    if desc.get("mirror"):
        variants.append((name + "_mirror", [s.mirrored_x() for s in shells]))
    entries = {}
    for vname, vshells in variants:
        positions, normals, uvs, colors, used, subs = mesh_arrays(vshells, surfaces)
        path = os.path.join(kp.PROPS_DIR, vname + ".gltf")
        mats = [{"name": s, "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "metallicFactor": 0.0,
                                                     "roughnessFactor": GLTF_MATERIALS.get(s, 0.8)}} for s in used]
        os.makedirs(kp.PROPS_DIR, exist_ok=True)
        gltf_io.write_gltf(path, vname, positions, normals, uvs, colors, subs, mats,
                           extras={"prop": vname, "vertexColors": "linear"}, generator="Pomelix levelkit")
        fig = validate_mesh(vname, path, budget)
        fig["mesh"] = kp.PROPS_RES + "/" + vname
        fig["surfaces"] = used
        fig["materials"] = [kp.PROPS_RES + "/" + data["surfaces"][s]["material"] for s in used]
        fig["budget"] = budget
        entries[vname] = fig
    return entries


def manifest_text(entries, data):
    doc = {"comment": "Written by tools/levelkit/props.py; COLOR_0 is linear RGB, the palette sRGB 0-255.",
           "materials": {s: kp.PROPS_RES + "/" + v["material"] for s, v in data["surfaces"].items()},
           "meshes": {k: entries[k] for k in sorted(entries)}}
    return json.dumps(doc, indent=1, sort_keys=True) + "\n"


def check_on_disk(data):
    """Validate every mesh file against the manifest; return a list of problems."""
    problems = []
    try:
        man = kp.load_json(MANIFEST)
    except (OSError, ValueError) as e:
        return ["props manifest unreadable: %s" % e]
    expected = set()
    for name, desc in data["meshes"].items():
        expected.add(name)
        if desc.get("mirror"):
            expected.add(name + "_mirror")
    for name in sorted(expected):
        entry = man["meshes"].get(name)
        if entry is None:
            problems.append("%s: missing from the manifest (run props.py)" % name)
            continue
        path = os.path.join(kp.PROPS_DIR, name + ".gltf")
        try:
            fig = validate_mesh(name, path, entry.get("budget", data["budget"]["default"]))
        except PropError as e:
            problems.append(str(e))
            continue
        for k in ("triangles", "min", "max"):
            if fig[k] != entry[k]:
                problems.append("%s: %s on disk %s, manifest %s" % (name, k, fig[k], entry[k]))
    for s, v in data["surfaces"].items():
        if not os.path.exists(os.path.join(kp.PROPS_DIR, v["material"] + ".mat")):
            problems.append("material %s.mat is missing" % v["material"])
    return problems


def selftest():
    """Painted and split shells must stay closed; a broken shell must be refused."""
    failures = []
    cases = [
        # (reason, builder, should pass)
        ("a bevelled box is closed", lambda: [sh.box((1, 2, 0.5), (1, 2, 3), 0.05)], True),
        ("diagonal stripes keep a box closed", lambda: [sh.stripes(sh.box((2, 1, 0.5), (1, 1, 1), 0.04), (1, 1, 0), 0.2,
                                                                    [(1, 1, 1), (2, 2, 2)])], True),
        ("a plane through corners keeps the box closed", lambda: [sh.box((1, 1, 1), (1, 1, 1)).split((1, 1, 0), 0.0)], True),
        ("a checker keeps a slab closed", lambda: [sh.checker(sh.box((3, 0.03, 0.9), (1, 1, 1)), (0.39, 0.3),
                                                              [(0, 0, 0), (9, 9, 9)], "xz", (0, -0.45))], True),
        ("a full ring is closed shell by shell", lambda: sh.arc(0.5, 0.1, 0.1, 0, 360, 12, (1, 1, 1)), True),
        ("a mirrored prism stays outward", lambda: [sh.prism([(0, 0), (1, 0), (0, 1)], 0.2, (1, 1, 1)).mirrored_x()], True),
        ("a box with a missing triangle is refused", lambda: [_drop_one(sh.box((1, 1, 1), (1, 1, 1)))], False),
        ("two shells sharing an edge are refused", lambda: [sh.box((1, 1, 1), (1, 1, 1)),
                                                             sh.box((1, 1, 1), (1, 1, 1)).transform(at=(1, 1, 0))], False),
    ]
    for reason, build, ok in cases:
        try:
            shells = build()
            pos, tris = [], []
            for s in shells:
                off = len(pos)
                pos.extend(s.positions)
                tris.extend((a + off, b + off, c + off) for a, b, c in s.triangles)
            meshcheck.check_closed(pos, tris, label="selftest")
            passed = True
        except (meshcheck.MeshError, sh.ShapeError):
            passed = False
        if passed != ok:
            failures.append(reason)
    # Parameters of a family: a "$name" gives the parameter itself, an unknown one is refused.
    params = {"post": "red", "W": 2.0}
    rows = [("a colour parameter is its value", "$post", "red"),
            ("an expression still computes", "=W*2", 4.0),
            ("a parameter inside a list", ["white", "$post"], ["white", "red"]),
            ("an unknown colour parameter is refused", "$flag", PropError)]
    for reason, value, want in rows:
        try:
            got = resolve(value, params, "selftest")
        except PropError:
            got = PropError
        if got != want:
            failures.append(reason)
    return failures


def _drop_one(s):
    s.faces = s.faces[1:]
    s.colors = s.colors[1:]
    return s


def main(argv):
    data = kp.load_json(SOURCE)
    if "--selftest" in argv:
        failures = selftest() + ["meshcheck: " + f for f in meshcheck.selftest()]
        for f in failures:
            print("selftest FAILED: %s" % f)
        print("selftest: %s" % ("ok" if not failures else "%d failure(s)" % len(failures)))
        return 1 if failures else 0
    if "--check" in argv:
        problems = check_on_disk(data)
        for p in problems:
            print(p)
        print("props check: %s" % ("ok" if not problems else "%d problem(s)" % len(problems)))
        return 1 if problems else 0
    only = None
    if "--only" in argv:
        only = argv[argv.index("--only") + 1:]
        unknown = [n for n in only if n not in data["meshes"]]
        if unknown:
            print("unknown mesh(es): %s" % ", ".join(unknown))
            return 1
    entries = {}
    if only is not None and os.path.exists(MANIFEST):
        entries = dict(kp.load_json(MANIFEST).get("meshes", {}))
    for s, v in data["surfaces"].items():
        write_material(os.path.join(kp.PROPS_DIR, v["material"] + ".mat"), v)
    status = 0
    for name in sorted(data["meshes"]):
        if only is not None and name not in only:
            continue
        try:
            got = build_one(name, data["meshes"][name], data)
        except (PropError, sh.ShapeError) as e:
            print("FAILED %s: %s" % (name, e))
            status = 1
            continue
        for vname, fig in got.items():
            entries[vname] = fig
            print("%-20s %5d triangles  %2d shells  %s" % (vname, fig["triangles"], fig["shells"], "+".join(fig["surfaces"])))
    if status == 0:
        kp.write_text(MANIFEST, manifest_text(entries, data))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
