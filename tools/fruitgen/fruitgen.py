#!/usr/bin/env python3
"""Builds the fruit skins: meshes, cut-face (flesh) textures and the skin manifest.

Run from the project root:  python3 tools/fruitgen/fruitgen.py [--only ID ...] [--check] [--selftest]
Reads tools/fruitgen/fruits.json and writes
  assets/Pomelix/3DModels/Meshes/skin_<id>.gltf
  assets/Pomelix/3DModels/Meshes/fruits_manifest.json
  assets/Pomelix/Textures/flesh_<id>.png
Every mesh is validated after it is written (read back from the file); any fault stops the
run with a non-zero exit code. --check builds everything in a temporary folder, writes nothing
and fails naming every committed file that differs from it.
"""

import argparse
import json
import math
import os
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(HERE, "..", "shared"))

import flesh  # noqa: E402
import geometry as geo  # noqa: E402
import gltf_io  # noqa: E402
import meshcheck  # noqa: E402
import pngio  # noqa: E402
import skin  # noqa: E402
import staleness  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
MESH_DIR = os.path.join(ROOT, "assets", "Pomelix", "3DModels", "Meshes")
TEX_DIR = os.path.join(ROOT, "assets", "Pomelix", "Textures")
DATA = os.path.join(HERE, "fruits.json")

MIN_TRIANGLES, MAX_TRIANGLES = 1500, 4000
MIN_WIDTH, MAX_WIDTH = 1.0, 1.5          # x extent, world units
CONVEX_TOLERANCE = 0.02                  # concavity depth / width below which a body counts as convex
SKIN_TYPES = ("Normal", "Reward", "WatchAds")


class FruitError(Exception):
    pass


# --- parts ----------------------------------------------------------------------------

def _anchor_frame(body, anchor):
    pos, d = body.pole(anchor)
    ref = (1.0, 0.0, 0.0) if abs(d[0]) < 0.9 else (0.0, 0.0, 1.0)
    e1 = geo.normalize(geo.sub(ref, geo.mul(d, geo.dot(ref, d))))
    e2 = geo.cross(e1, d)
    return pos, d, e1, e2


def _around(d, e1, e2, azimuth_deg, elevation_deg):
    a, e = math.radians(azimuth_deg), math.radians(elevation_deg)
    h = geo.add(geo.mul(e1, math.cos(a)), geo.mul(e2, math.sin(a)))
    return geo.normalize(geo.add(geo.mul(h, math.cos(e)), geo.mul(d, math.sin(e)))), \
        geo.add(geo.mul(e1, -math.sin(a)), geo.mul(e2, math.cos(a)))


def build_part(body, spec):
    kind = spec["type"]
    shells = []
    if kind in ("stem", "leaf", "calyx"):
        pos, d, e1, e2 = _anchor_frame(body, spec.get("anchor", "top"))
    if kind == "stem":
        tilt_dir, _ = _around(d, e1, e2, spec.get("azimuth", 0.0), 90.0 - spec.get("tilt", 0.0))
        base = geo.sub(pos, geo.mul(d, spec.get("sink", 0.05)))
        bend_dir, _ = _around(d, e1, e2, spec.get("azimuth", 0.0), 0.0)
        r = spec["radius"]
        shells.append(geo.stem_shell(base, tilt_dir, spec["length"] + spec.get("sink", 0.05), r[0], r[1],
                                     bend_dir, spec.get("bend", 0.0), spec.get("segments", 8), spec.get("rings", 8)))
    elif kind in ("leaf", "calyx"):
        count = spec.get("count", 1)
        for i in range(count):
            az = spec.get("azimuth", 0.0) + 360.0 * i / count
            direction, side = _around(d, e1, e2, az, spec.get("pitch", 0.0))
            base = geo.add(pos, geo.mul(d, spec.get("offset", 0.0)))
            base = geo.add(base, geo.mul(direction, spec.get("inset", 0.0)))
            droop = geo.mul(d, -spec.get("droop", 0.0) * spec["length"])
            shells.append(geo.leaf_shell(base, direction, side, spec["length"], spec["width"],
                                         spec.get("thickness", 0.02), droop, spec.get("fold", 0.0),
                                         spec.get("power", 0.8), spec.get("segments", 12), spec.get("rings", 10),
                                         "leaf"))
    elif kind == "scales":
        for row in spec["rows"]:
            for i in range(row["count"]):
                phi = math.radians(row.get("phase", 0.0)) + geo.TAU * i / row["count"]
                p, n, tan = body.frame(row["t"], phi)
                lift = math.radians(spec.get("lift", 20.0))
                direction = geo.normalize(geo.add(geo.mul(tan, math.cos(lift)), geo.mul(n, math.sin(lift))))
                side = geo.cross(tan, n)
                base = geo.sub(p, geo.mul(n, spec.get("sink", 0.02)))
                curl = geo.mul(n, spec.get("curl", 0.0) * spec["length"])
                shells.append(geo.leaf_shell(base, direction, side, spec["length"], spec["width"],
                                             spec.get("thickness", 0.02), curl, spec.get("fold", 0.0),
                                             spec.get("power", 0.7), spec.get("segments", 6), spec.get("rings", 5),
                                             "scale"))
    else:
        raise FruitError("unknown part type %r" % kind)
    for sh in shells:
        sh.style = spec
    return shells


# --- one fruit ------------------------------------------------------------------------

def smooth_normals(shell):
    welded, remap = meshcheck.weld(shell.positions)
    acc = [[0.0, 0.0, 0.0] for _ in welded]
    for a, b, c in shell.triangles:
        pa, pb, pc = shell.positions[a], shell.positions[b], shell.positions[c]
        n = geo.cross(geo.sub(pb, pa), geo.sub(pc, pa))
        for v in (a, b, c):
            w = acc[remap[v]]
            w[0] += n[0]
            w[1] += n[1]
            w[2] += n[2]
    normals = [geo.normalize(tuple(acc[remap[i]])) for i in range(len(shell.positions))]
    # A pointed tip (leaf, scale) is a cone apex: a single averaged normal there can face away
    # from some of its fan triangles. Each pole copy belongs to one fan triangle only, so it
    # gets a split normal leaning towards that triangle, as a modeller's cone apex would.
    for a, b, c in shell.triangles:
        for v in (a, b, c):
            if shell.params[v][0] in (0.0, 1.0):
                pa, pb, pc = shell.positions[a], shell.positions[b], shell.positions[c]
                fn = geo.normalize(geo.cross(geo.sub(pb, pa), geo.sub(pc, pa)))
                if geo.dot(normals[v], fn) < 0.3:
                    normals[v] = geo.normalize(geo.add(normals[v], fn))
    return normals


def build_fruit(f):
    fid = f["id"]
    seed = fid * 7919
    shape = f["shape"]
    body = geo.Body(shape, seed)
    body_shell = body.build(shape.get("rings", 30), shape.get("segments", 48))
    parts = []
    for spec in f.get("parts", []):
        parts.extend(build_part(body, spec))

    # Place on the ground: bottom at y = 0, centred in x and z, scaled to the wanted width.
    everything = body_shell.positions + [p for s in parts for p in s.positions]
    lo = [min(p[i] for p in everything) for i in range(3)]
    hi = [max(p[i] for p in everything) for i in range(3)]
    scale = f["size"]["width"] / (hi[0] - lo[0])
    cx, cz = 0.5 * (lo[0] + hi[0]), 0.5 * (lo[2] + hi[2])

    def place(p):
        return ((p[0] - cx) * scale, (p[1] - lo[1]) * scale, (p[2] - cz) * scale)

    for sh in [body_shell] + parts:
        sh.transform(place)

    # Colours.
    colours = f["colors"]
    base = skin.rgb(colours["skin"])
    details = f.get("details", [])
    spot_cache = {}

    def spot_points(d):
        key = id(d)
        if key not in spot_cache:
            spot_cache[key] = [place(body.point(t, math.radians(a))) for t, a in d["points"]]
        return spot_cache[key]

    ctx = {"seed": seed, "spot_points": spot_points}
    body_normals = smooth_normals(body_shell)
    body_cols = [skin.body_color(base, details, t, phi, p, n, ctx)
                 for (t, phi), p, n in zip(body_shell.params, body_shell.positions, body_normals)]

    positions, normals, uvs, cols = [], [], [], []
    sub0, sub1 = [], []

    def append(sh, nrm, cl, target):
        off = len(positions)
        positions.extend(sh.positions)
        normals.extend(nrm)
        uvs.extend(sh.uvs)
        cols.extend(cl)
        target.extend((a + off, b + off, c + off) for a, b, c in sh.triangles)

    append(body_shell, body_normals, body_cols, sub0)
    for k, sh in enumerate(parts):
        nrm = smooth_normals(sh)
        cl = [skin.part_color(sh.style, sh.kind, t, phi, p, seed + k)
              for (t, phi), p in zip(sh.params, sh.positions)]
        append(sh, nrm, cl, sub1)
    return {"positions": positions, "normals": normals, "uvs": uvs, "colors": cols,
            "submeshes": [sub0] + ([sub1] if sub1 else [])}


MATERIALS = [
    {"name": "Skin", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "metallicFactor": 0.0,
                                              "roughnessFactor": 0.55}},
    {"name": "Stem", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "metallicFactor": 0.0,
                                              "roughnessFactor": 0.8}},
]


def write_fruit(f, mesh, path):
    cols = [tuple(skin.srgb_to_linear(c) for c in col) + (1.0,) for col in mesh["colors"]]
    gltf_io.write_gltf(path, f["name"], mesh["positions"], mesh["normals"], mesh["uvs"], cols,
                       mesh["submeshes"], MATERIALS[:len(mesh["submeshes"])],
                       extras={"fruitId": f["id"], "fruit": f["name"]})


def validate_file(f, path):
    """Validate the written file itself; return the figures the manifest records."""
    label = os.path.basename(path)
    try:
        attrs, subs, _ = gltf_io.read_gltf(path)
    except (gltf_io.GltfError, OSError, ValueError, KeyError) as e:
        raise FruitError("%s: unreadable: %s" % (label, e))
    pos, nrm = attrs["POSITION"], attrs["NORMAL"]
    for n in nrm:
        if abs(math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2) - 1.0) > 1e-3:
            raise FruitError("%s: a normal is not unit length" % label)
    for c in attrs["COLOR_0"]:
        if not all(0.0 <= v <= 1.0 for v in c):
            raise FruitError("%s: a colour is outside [0, 1]" % label)
    total = sum(len(s) for s in subs)
    if not MIN_TRIANGLES <= total <= MAX_TRIANGLES:
        raise FruitError("%s: %d triangles, outside %d..%d" % (label, total, MIN_TRIANGLES, MAX_TRIANGLES))
    figures = []
    for k, tris in enumerate(subs):
        figures.append(meshcheck.check_closed(pos, tris, nrm, "%s submesh %d" % (label, k)))
    whole = meshcheck.check_closed(pos, [t for s in subs for t in s], nrm, "%s whole" % label)
    lo = [min(p[i] for p in pos) for i in range(3)]
    hi = [max(p[i] for p in pos) for i in range(3)]
    size = [hi[i] - lo[i] for i in range(3)]
    if abs(lo[1]) > 1e-4:
        raise FruitError("%s: bottom at y = %.5f, expected 0" % (label, lo[1]))
    for i, axis in ((0, "x"), (2, "z")):
        if abs(lo[i] + hi[i]) > 2e-4:
            raise FruitError("%s: not centred on %s (%.5f..%.5f)" % (label, axis, lo[i], hi[i]))
    if not MIN_WIDTH - 1e-4 <= size[0] <= MAX_WIDTH + 1e-4:
        raise FruitError("%s: width %.3f outside %.1f..%.1f" % (label, size[0], MIN_WIDTH, MAX_WIDTH))
    depth = meshcheck.concavity_depth(pos, subs[0], nrm)
    return {
        "triangles": total,
        "bodyTriangles": len(subs[0]),
        "partTriangles": total - len(subs[0]),
        "shells": whole["shells"],
        "vertices": len(pos),
        "min": [round(v, 4) for v in lo],
        "max": [round(v, 4) for v in hi],
        "size": [round(v, 4) for v in size],
        "concavity": round(depth, 4),
        "convex": depth < CONVEX_TOLERANCE * size[0],
        "worstNormalDot": round(whole["worstNormalDot"], 3),
        "shortestEdge": whole["shortestEdge"],
    }


def load_fruits():
    with open(DATA, "r", encoding="utf-8") as fh:
        data = json.load(fh)
    fruits = data["fruits"]
    ids = [f["id"] for f in fruits]
    if ids != list(range(1, len(fruits) + 1)):
        raise FruitError("fruit ids must run 1..N in order, got %s" % ids)
    for f in fruits:
        if f.get("skinType") not in SKIN_TYPES:
            raise FruitError("fruit %d: skinType must be one of %s" % (f["id"], SKIN_TYPES))
        for key in ("skin", "flesh", "trail"):
            skin.rgb(f["colors"][key])
    return fruits


def manifest_entry(f, fig):
    return {
        "id": f["id"],
        "name": f["name"],
        "mesh": "Pomelix/3DModels/Meshes/skin_%d" % f["id"],
        "fleshTexture": "Pomelix/Textures/flesh_%d" % f["id"],
        "skinType": f["skinType"],
        "fleshColor": f["colors"]["flesh"],
        "trailColor": f["colors"]["trail"],
        "convex": fig["convex"],
        "concavity": fig["concavity"],
        "triangles": fig["triangles"],
        "bodyTriangles": fig["bodyTriangles"],
        "partTriangles": fig["partTriangles"],
        "shells": fig["shells"],
        "vertices": fig["vertices"],
        "bounds": {"min": fig["min"], "max": fig["max"], "size": fig["size"]},
    }


def _manifest_text(manifest):
    """Indented JSON with one line per skin: easy to read and to diff."""
    head = {k: v for k, v in manifest.items() if k != "skins"}
    lines = ["{"]
    for k, v in head.items():
        lines.append("  %s: %s," % (json.dumps(k), json.dumps(v)))
    lines.append('  "skins": [')
    rows = [json.dumps(e, separators=(", ", ": ")) for e in manifest["skins"]]
    lines.append(",\n".join("    " + r for r in rows))
    lines.append("  ]")
    lines.append("}")
    return "\n".join(lines) + "\n"


def make_fruit(f, mesh_dir, tex_dir, textures):
    """Builds, writes and validates one fruit: (manifest entry, report line); FruitError on a fault."""
    path = os.path.join(mesh_dir, "skin_%d.gltf" % f["id"])
    try:
        write_fruit(f, build_fruit(f), path)
        if textures:
            tex = os.path.join(tex_dir, "flesh_%d.png" % f["id"])
            pngio.write_png(tex, flesh.SIZE, flesh.SIZE, flesh.render(f))
            if pngio.png_info(tex) != (flesh.SIZE, flesh.SIZE, "RGBA"):
                raise FruitError("%s: expected a %dx%d RGBA8 PNG" % (tex, flesh.SIZE, flesh.SIZE))
        fig = validate_file(f, path)
    except (meshcheck.MeshError, pngio.PngError, ValueError, KeyError, OSError) as e:
        raise FruitError(str(e)) from e
    line = ("ok   %2d %-12s %4d tris (%4d body + %3d parts, %2d shells)  size %.2f x %.2f x %.2f  %s"
            % (f["id"], f["name"], fig["triangles"], fig["bodyTriangles"], fig["partTriangles"], fig["shells"],
               fig["size"][0], fig["size"][1], fig["size"][2],
               "convex" if fig["convex"] else "NOT convex (concavity %.3f)" % fig["concavity"]))
    return manifest_entry(f, fig), line


def _make_fruit_job(job):
    # A worker process reports faults as text: exceptions of this module do not travel well.
    f, mesh_dir, tex_dir, textures = job
    try:
        return True, make_fruit(f, mesh_dir, tex_dir, textures)
    except FruitError as e:
        return False, str(e)


def build_all(fruits, mesh_dir, tex_dir, textures, manifest):
    """Writes every fruit (and the manifest) into the folders; the number of fruits that failed."""
    jobs = int(os.environ.get("POMELIX_JOBS") or 0) or os.cpu_count() or 1
    with ProcessPoolExecutor(max_workers=max(1, min(jobs, len(fruits)))) as pool:
        results = list(pool.map(_make_fruit_job, [(f, mesh_dir, tex_dir, textures) for f in fruits]))
    entries, failed = [], 0
    for f, (ok, result) in zip(fruits, results):
        if not ok:
            print("FAIL %2d %-12s %s" % (f["id"], f["name"], result), file=sys.stderr)
            failed += 1
            continue
        entries.append(result[0])
        print(result[1])
    if failed or not manifest:
        return failed
    doc = {
        "version": 1,
        "units": "world units; x right, y up, z forward; bottom at y = 0, centred on x and z",
        "vertexColors": "COLOR_0 is linear RGB; fleshColor and trailColor are sRGB 0-255",
        "submeshes": ["skin body", "stems, leaves and scales (absent when the fruit has none)"],
        "skins": entries,
    }
    counts = {t: sum(1 for e in entries if e["skinType"] == t) for t in SKIN_TYPES}
    doc["skinTypeCounts"] = counts
    with open(os.path.join(mesh_dir, "fruits_manifest.json"), "w", encoding="utf-8", newline="\n") as fh:
        fh.write(_manifest_text(doc))
    print("manifest: %d skins (%s)" % (len(entries), ", ".join("%s %d" % kv for kv in counts.items())))
    return 0


def stale_outputs(fresh_mesh_dir, fresh_tex_dir, textures):
    """Committed outputs that differ from a fresh build, are missing, or that no fruit makes any more."""
    stale = staleness.stale_files(fresh_mesh_dir, MESH_DIR, os.path.relpath(MESH_DIR, ROOT),
                                  lambda n: n == "fruits_manifest.json" or (n.startswith("skin_") and n.endswith(".gltf")))
    if textures:
        stale += staleness.stale_files(fresh_tex_dir, TEX_DIR, os.path.relpath(TEX_DIR, ROOT),
                                       lambda n: n.startswith("flesh_") and n.endswith(".png"))
    return stale


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--only", type=int, nargs="*", help="build only these fruit ids (no manifest)")
    ap.add_argument("--check", action="store_true",
                    help="build everything in a temporary folder, write nothing, fail when a committed file differs")
    ap.add_argument("--no-textures", action="store_true", help="skip the flesh textures")
    ap.add_argument("--selftest", action="store_true", help="check that the mesh validator catches broken meshes")
    args = ap.parse_args(argv)
    if args.selftest:
        failures = meshcheck.selftest()
        for reason in failures:
            print("selftest FAIL: %s" % reason, file=sys.stderr)
        print("selftest: %s" % ("ok" if not failures else "%d case(s) failed" % len(failures)))
        return 1 if failures else 0
    try:
        fruits = load_fruits()
    except (OSError, ValueError, KeyError, FruitError) as e:
        print("fruitgen: cannot read %s: %s" % (DATA, e), file=sys.stderr)
        return 2
    textures = not args.no_textures
    if args.check:
        if args.only:
            print("fruitgen: --check builds every fruit; --only does not apply", file=sys.stderr)
            return 2
        with tempfile.TemporaryDirectory(prefix="fruitgen-") as tmp:
            mesh_dir, tex_dir = os.path.join(tmp, "Meshes"), os.path.join(tmp, "Textures")
            os.makedirs(mesh_dir)
            os.makedirs(tex_dir)
            if build_all(fruits, mesh_dir, tex_dir, textures, True):
                print("fruitgen: the fruits do not build", file=sys.stderr)
                return 1
            stale = stale_outputs(mesh_dir, tex_dir, textures)
        for line in stale:
            print("STALE " + line, file=sys.stderr)
        if stale:
            print("fruitgen: %d committed file(s) are not what tools/fruitgen makes; run it and commit" % len(stale),
                  file=sys.stderr)
            return 1
        print("fruitgen: the committed meshes, textures and manifest are up to date")
        return 0
    os.makedirs(MESH_DIR, exist_ok=True)
    os.makedirs(TEX_DIR, exist_ok=True)
    chosen = [f for f in fruits if not args.only or f["id"] in args.only]
    if build_all(chosen, MESH_DIR, TEX_DIR, textures, not args.only):
        print("fruitgen: some fruits failed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
