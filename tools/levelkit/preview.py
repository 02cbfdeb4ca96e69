#!/usr/bin/env python3
"""Renders the kit with the game's renderer, offscreen, to PNG files (previews are not committed).

    python3 tools/levelkit/preview.py props OUT_DIR            # every prefab in a line-up
    python3 tools/levelkit/preview.py level 3 OUT_DIR          # a level, camera along the track
    options: --pose action (hammers down, axes swinging) --colliders (show trigger boxes)
             --levelshot PATH (the levelshot binary; default build/tools/levelkit/levelshot/levelshot)

The scene is written to a temporary assets folder: templates are instantiated by the kit's
template model, flattened, and stripped of the game's components (the renderer needs none of
them); meshes and materials are the real ones. Hole markers are hidden and the ground opens
where the holes are, as in the game.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import kitpaths as kp  # noqa: E402
import props  # noqa: E402
import schema  # noqa: E402
import shapes as sh  # noqa: E402
import templatemodel as tm  # noqa: E402
import gltf_io  # noqa: E402

KEEP = ("MeshFilter", "MeshRenderer", "BlobShadow")
# Behind and above the body, as the game's camera follows it (used when the game scene has none).
GAME_CAMERA = {"offset": (0, 4.2, -6.5), "rotation": [19, 0, 0], "fov": 60}


def game_camera():
    """The game scene's main camera (its offset from the body's start), else GAME_CAMERA."""
    try:
        doc = kp.load_json(os.path.join(kp.ASSETS, "Scenes", "Pomelix_GameScene.json"))
        for r in doc.get("roots", []):
            cam = next((c for c in r.get("components", []) if c.get("type") == "Camera"), None)
            if cam is not None and r.get("tag") == "MainCamera":
                t = r.get("transform", {})
                return {"offset": t.get("position", [0, 0, 0]), "rotation": t.get("rotation", [0, 0, 0]),
                        "fov": cam.get("fieldOfView", 60)}
    except (OSError, ValueError, AttributeError):
        pass
    return GAME_CAMERA


def write_mesh(path, shells, name):
    pos, nrm, uvs, cols, used, subs = props.mesh_arrays(shells, ["matte"])
    gltf_io.write_gltf(path, name, pos, nrm, uvs, cols, subs, [{"name": "matte"}], generator="Pomelix levelkit preview")


def flatten(obj, pose, colliders):
    """JSON of a built object without nesting or game components; pose overrides local transforms."""
    node = {"name": obj.name or "Object", "active": obj.active}
    pos, rot = obj.position, obj.rotation
    if obj in pose:
        pos, rot = pose[obj]
    node["transform"] = {"position": pos, "rotation": rot, "scale": obj.scale}
    comps = []
    for c in obj.components:
        if c.type in KEEP and c.enabled:
            comps.append(dict({"type": c.type}, **c.fields))
    hide_own = obj.has("HoleMaterialUpdater")
    if hide_own:
        comps = [c for c in comps if c["type"] not in ("MeshFilter", "MeshRenderer")]
    if comps:
        node["components"] = comps
    children = [flatten(c, pose, colliders) for c in obj.children]
    box = obj.comp("BoxCollider")
    if colliders and box is not None:
        children.append({"name": "ColliderView", "transform": {"position": box.get("center"), "rotation": [0, 0, 0],
                                                               "scale": box.get("size")},
                         "components": [{"type": "MeshFilter", "mesh": "Preview/unit_box"},
                                        {"type": "MeshRenderer", "materials": ["Preview/Collider"]}]})
    if children:
        node["children"] = children
    return node


def action_pose(root, phase):
    """Hammers slammed, axes and rotors turned part way: a moment of play."""
    pose = {}
    k = 0
    for o in root.walk():
        h = o.comp("HammerComponent")
        if h is not None:
            s = -1 if h.get("isLeft") else 1
            angle = 90 * s if (k + phase) % 2 == 0 else 0
            pose[o] = (o.position, [0, 0, angle])
            k += 1
        a = o.comp("AxeComponent")
        if a is not None:
            pose[o] = (o.position, [0, 0, float(a.get("maxAngle")) * (0.3 if (k + phase) % 2 else -0.8)])
            k += 1
        r = o.comp("RotateComponent")
        if r is not None:
            pose[o] = (o.position, [0, 35.0 + 50 * k, 0])
            k += 1
        v = o.comp("RotateVelocityComponent")
        if v is not None and v.get("rotateAxis") == [0, 0, 1]:
            pose[o] = (o.position, [0, 0, 20.0 + 25 * k])
            k += 1
    return pose


def setup(out_root, ground_len, holes):
    assets = os.path.join(out_root, "assets")
    os.makedirs(os.path.join(assets, "Pomelix"), exist_ok=True)
    os.makedirs(os.path.join(assets, "Scenes"), exist_ok=True)
    os.makedirs(os.path.join(assets, "Preview"), exist_ok=True)
    link = os.path.join(assets, "Pomelix", "3DModels")
    if not os.path.exists(link):
        os.symlink(os.path.join(kp.ASSETS, "Pomelix", "3DModels"), link)
    ground = sh.box((9.0, 0.2, ground_len), (255, 255, 255))
    ground.transform(at=(0, -0.1, ground_len / 2 - 12))
    write_mesh(os.path.join(assets, "Preview", "ground.gltf"), [ground], "ground")
    write_mesh(os.path.join(assets, "Preview", "unit_box.gltf"), [sh.box((1, 1, 1), (255, 255, 255))], "unit_box")
    # Lines where the body's edges must stay (the game's own ground has its own look).
    edges = [sh.box((0.06, 0.01, ground_len), (150, 120, 170)).transform(at=(s * (schema.TRACK_HALF_WIDTH + 0.03), 0.005,
                                                                            ground_len / 2 - 12)) for s in (-1, 1)]
    write_mesh(os.path.join(assets, "Preview", "edges.gltf"), edges, "edges")
    mat = {"shader": "ground", "params": {
        "_Color": [1.0, 0.925, 0.84, 1], "_TileColor": [1.0, 0.86, 0.8, 1], "_TileSize": 1.75,
        "_HolePositions": [[h[0], 0, h[2], 0] for h in holes] + [[0, 0, 0, 0]] * (10 - len(holes)),
        "_HoleRadiuses": [schema.HOLE_RADIUS] * 10, "_HoleCount": len(holes)}}
    kp.write_text(os.path.join(assets, "Preview", "Ground.mat"), json.dumps(mat))
    kp.write_text(os.path.join(assets, "Preview", "Collider.mat"),
                  json.dumps({"shader": "transparent", "params": {"_Color": [1, 0.1, 0.2, 0.35], "_RimStrength": 0}}))
    return assets


def scene_roots(content):
    return [
        {"name": "RenderSettings", "components": [{"type": "RenderSettings"}]},
        {"name": "Sun", "transform": {"position": [0, 0, 0], "rotation": [52, -35, 0], "scale": [1, 1, 1]},
         "components": [{"type": "Light", "intensity": 1.0}]},
        {"name": "PreviewCamera", "tag": "MainCamera", "components": [{"type": "Camera", "farClipPlane": 200}]},
        {"name": "Ground", "components": [{"type": "MeshFilter", "mesh": "Preview/ground"},
                                          {"type": "MeshRenderer", "materials": ["Preview/Ground"]}]},
        {"name": "TrackEdges", "components": [{"type": "MeshFilter", "mesh": "Preview/edges"},
                                              {"type": "MeshRenderer", "materials": ["Pomelix/3DModels/Props/PropMatte"]}]},
    ] + content


def run(assets, shots, levelshot):
    if not os.access(levelshot, os.X_OK):
        print("levelshot not found at %s: build it (ninja -C build levelshot) or pass --levelshot" % levelshot)
        return 1
    shots_file = os.path.join(os.path.dirname(assets), "shots.json")
    kp.write_text(shots_file, json.dumps(shots))
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
    r = subprocess.run([levelshot, "--assets", assets, "--scene", "Preview", "--shots", shots_file],
                       env=env, capture_output=True, text=True)
    if r.returncode != 0:
        sys.stderr.write(r.stdout + r.stderr)
    return r.returncode


def prefab_lineup(loader):
    """Every prefab at rest, in rows along z."""
    files = []
    for d in ("Obstacles", "Pickups"):
        folder = os.path.join(kp.PREFABS_DIR, d)
        files += ["%s/%s/%s" % (kp.PREFABS_RES, d, f[:-5]) for f in sorted(os.listdir(folder)) if f.endswith(".json")]
    content, z = [], 0.0
    for i, res in enumerate(files):
        root = loader.load(res)
        if root is None:
            continue
        lift = {"Diamond": 0.55, "Key": 0.7, "Magnet": 0.6}.get(res.split("/")[-1], 0.0)
        x = 0.0
        if "Wall" in res:
            x = 0.3 if "Right" in res else -0.3
        elif "Hammer" in res:
            x = 2.4 if "Right" in res else -2.4
        root.position = [x, lift, z]
        content.append(root)
        z += 7.0
    return content, files, z


def contact_sheet(files, out, columns=6, shrink=3):
    """Tiles the PNGs, each shrunk by an integer factor, into one PNG."""
    import pngio
    tiles = []
    for f in files:
        w, h, px = pngio.read_png(f)
        tw, th = w // shrink, h // shrink
        t = bytearray(tw * th * 4)
        for y in range(th):
            for x in range(tw):
                i = ((y * shrink) * w + x * shrink) * 4
                t[(y * tw + x) * 4:(y * tw + x) * 4 + 4] = px[i:i + 4]
        tiles.append((tw, th, t))
    tw, th = tiles[0][0], tiles[0][1]
    rows = (len(tiles) + columns - 1) // columns
    sheet = bytearray(b"\xff" * (tw * columns * th * rows * 4))
    for k, (w, h, t) in enumerate(tiles):
        ox, oy = (k % columns) * tw, (k // columns) * th
        for y in range(min(h, th)):
            row = (oy + y) * tw * columns + ox
            sheet[row * 4:(row + min(w, tw)) * 4] = t[y * w * 4:(y * w + min(w, tw)) * 4]
    pngio.write_png(out, tw * columns, th * rows, bytes(sheet))


def main(argv):
    opts = {"--pose": "rest", "--levelshot": os.path.join(kp.ROOT, "build", "tools", "levelkit", "levelshot", "levelshot")}
    args = []
    it = iter(argv)
    for a in it:
        if a in opts:
            opts[a] = next(it)
        elif a == "--colliders":
            opts[a] = True
        else:
            args.append(a)
    if not args or args[0] not in ("props", "level"):
        print(__doc__)
        return 2
    loader = tm.Loader()
    tmp = tempfile.mkdtemp(prefix="levelkit-preview-")
    try:
        tops = []
        if args[0] == "props":
            out = args[1]
            roots, files, length = prefab_lineup(loader)
            assets = setup(tmp, length + 40, [])
            content = [flatten(r, action_pose(r, 0) if opts["--pose"] == "action" else {}, opts.get("--colliders") is True)
                       for r in roots]
            kp.write_text(os.path.join(assets, "Scenes", "Preview.json"),
                          json.dumps({"scene": "Preview", "roots": scene_roots(content)}))
            shots = []
            for i, res in enumerate(files):
                z = 7.0 * i
                big = any(k in res for k in ("Axe", "Windmill", "Finish", "Hammer"))
                shots.append({"out": os.path.join(out, "%02d_%s.png" % (i, res.split("/")[-1])),
                              "position": [0, 4.2 if big else 2.6, z - (8.5 if big else 4.6)],
                              "rotation": [16 if big else 20, 0, 0], "fov": 60})
        else:
            level_id, out = int(args[1]), args[2]
            root = loader.load("%s/Level%d" % (kp.LEVELS_RES, level_id))
            if root is None:
                print("\n".join(loader.problems))
                return 1
            finish = root.find(root.comp("FruitLevelComponent").get("success") or "")
            length = finish.position[2] if finish is not None else 100
            holes = [tm.point(tm.world_matrix(o), (0, 0, 0)) for o in root.children if o.has("HoleComponent")]
            pose = action_pose(root, 0) if opts["--pose"] == "action" else {}
            content = [flatten(root, pose, opts.get("--colliders") is True)]
            assets = setup(tmp, length + 60, holes)
            shots = []
            z = 0.0
            cam = game_camera()
            off = cam["offset"]
            while z < length + 4:
                shots.append({"out": os.path.join(out, "L%d_z%03d.png" % (level_id, int(z))),
                              "position": [off[0], off[1], z + off[2]], "rotation": cam["rotation"], "fov": cam["fov"]})
                z += 12.0
            tops = []
            z = 10.0
            while z - 10 < length + 2:
                tops.append({"out": os.path.join(out, "L%d_top%03d.png" % (level_id, int(z - 10))), "position": [0, 40, z],
                             "rotation": [90, 0, 0], "orthographic": True, "size": 10.0})
                z += 20.0
            kp.write_text(os.path.join(assets, "Scenes", "Preview.json"),
                          json.dumps({"scene": "Preview", "roots": scene_roots(content)}))
        os.makedirs(out, exist_ok=True)
        status = run(assets, shots + tops, opts["--levelshot"])
        if status == 0:
            contact_sheet([s["out"] for s in shots], os.path.join(out, "sheet.png"))
            if tops:
                contact_sheet([s["out"] for s in tops], os.path.join(out, "top.png"), columns=len(tops), shrink=2)
        return status
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
