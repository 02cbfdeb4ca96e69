#!/usr/bin/env python3
"""Writes the looks of the world from tools/gamescene/looks.json.

    python3 tools/gamescene/looks.py            # write every look's materials, kerb texture and template
    python3 tools/gamescene/looks.py --check    # exit 1 when a written file differs from what it would write

Per look <Name> (the look's id with a capital first letter):
    assets/Pomelix/Scene/Looks/<Name>/Ground.mat, TrackSide.mat, Kerb.mat, Kerb.png, Surround.mat
    assets/Pomelix/Prefabs/Looks/<Name>.json   the "Look" object a level of the look carries: the
                                               environment (RenderSettings) and the materials and
                                               sun light the level gives the scene's world (LevelLook)
The game scene lists every look's ground among the level view's hole materials (scenefile.py).
Deterministic.
"""

import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "fruitgen"))
sys.path.insert(1, os.path.join(ROOT, "tools", "shared"))
import pngio  # noqa: E402

SOURCE = os.path.join(ROOT, "tools", "gamescene", "looks.json")
SCENE_RES = "Pomelix/Scene/Looks"
PREFAB_RES = "Pomelix/Prefabs/Looks"
ENVIRONMENT_KEYS = ("ambientSkyColor", "ambientGroundColor", "ambientIntensity", "rimColor", "rimPower", "rimIntensity",
                    "skyTopColor", "skyHorizonColor", "skyBottomColor", "fog", "fogColor", "fogStartDistance",
                    "fogEndDistance")
SUN = {"color": "#FFF6EA", "intensity": 1.05}   # the game scene's sun, which a look may change


class LookError(Exception):
    pass


def folder(look_id):
    return look_id[0].upper() + look_id[1:]


def load():
    with open(SOURCE, encoding="utf-8") as f:
        doc = json.load(f)
    looks = doc.get("looks")
    if not isinstance(looks, dict) or not looks:
        raise LookError("looks.json: \"looks\" must name at least one look")
    return looks


def ground_path(look_id):
    """Resource path of a look's ground material (the one the holes open in)."""
    return "%s/%s/Ground" % (SCENE_RES, folder(look_id))


def rgba(hex_colour, where):
    if not isinstance(hex_colour, str) or len(hex_colour) != 7 or not hex_colour.startswith("#"):
        raise LookError("%s: %r is not a colour #RRGGBB" % (where, hex_colour))
    try:
        return tuple(int(hex_colour[i:i + 2], 16) for i in (1, 3, 5)) + (255,)
    except ValueError:
        raise LookError("%s: %r is not a colour #RRGGBB" % (where, hex_colour))


def dump(value):
    return json.dumps(value, indent=2) + "\n"


def outputs(looks):
    """{path relative to assets/: text or bytes} for every look."""
    files = {}
    for lid, look in sorted(looks.items()):
        where = "looks.json: %s" % lid
        for key in ("ground", "side", "kerb", "surround", "environment"):
            if key not in look:
                raise LookError("%s: %s is missing" % (where, key))
        name = folder(lid)
        base = "Pomelix/Scene/Looks/%s/" % name
        g = look["ground"]
        rgba(g["color"], where + " ground")
        rgba(g["rim"], where + " ground rim")
        files[base + "Ground.mat"] = dump({"shader": "ground", "params": {
            "_Color": g["color"], "_TileColor": g["tile"], "_TileSize": g["tileSize"],
            "_HoleRimColor": g["rim"], "_HoleRimWidth": g["rimWidth"]}})
        rgba(look["side"], where + " side")
        files[base + "TrackSide.mat"] = dump({"shader": "lit", "params": {"_Color": look["side"], "_Glossiness": 0.1}})
        if not isinstance(look["kerb"], list) or len(look["kerb"]) != 2:
            raise LookError("%s: kerb must be two colours" % where)
        stripe, other = (rgba(c, where + " kerb") for c in look["kerb"])
        # 64 x 4: one stripe and the other, as the scene's kerb texture is laid out.
        row = b"".join(bytes(stripe if x < 32 else other) for x in range(64))
        files[base + "Kerb.png"] = ("png", 64, 4, row * 4)
        files[base + "Kerb.mat"] = dump({"shader": "lit", "params": {"_MainTex": base + "Kerb", "_Glossiness": 0.3}})
        s = look["surround"]
        rgba(s["color"], where + " surround")
        files[base + "Surround.mat"] = dump({"shader": "lit", "params": {
            "_Color": s["color"], "_Glossiness": s.get("glossiness", 0.3), "_RimStrength": s.get("rim", 0.2)}})
        env = look["environment"]
        unknown = sorted(set(env) - set(ENVIRONMENT_KEYS))
        if unknown:
            raise LookError("%s: unknown environment keys %s" % (where, unknown))
        sun = dict(SUN, **look.get("sun", {}))
        files["Pomelix/Prefabs/Looks/%s.json" % name] = dump({
            "name": "Look",
            "components": [
                dict({"type": "RenderSettings"}, **{k: env[k] for k in ENVIRONMENT_KEYS if k in env}),
                {"type": "LevelLook", "look": lid, "ground": base + "Ground", "trackSide": base + "TrackSide",
                 "kerb": base + "Kerb", "surround": base + "Surround", "sunColor": sun["color"],
                 "sunIntensity": sun["intensity"]}]})
    return files


def png_bytes(spec):
    import tempfile
    _kind, w, h, data = spec
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "t.png")
        pngio.write_png(path, w, h, data)
        with open(path, "rb") as f:
            return f.read()


def main(argv):
    try:
        files = outputs(load())
    except (LookError, OSError, ValueError, KeyError, TypeError) as e:
        print("looks: %s" % e)
        return 1
    stale = []
    for rel, content in sorted(files.items()):
        path = os.path.join(ROOT, "assets", *rel.split("/"))
        data = png_bytes(content) if isinstance(content, tuple) else content.encode("utf-8")
        old = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                old = f.read()
        if "--check" in argv:
            if old != data:
                stale.append(rel)
            continue
        if old != data:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        print(("wrote " if old != data else "same  ") + "assets/" + rel)
    if stale:
        print("looks: out of date (run tools/gamescene/looks.py): " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
