#!/usr/bin/env python3
"""Builds the skin templates, their cut-face materials and the skin table from the fruit manifest.

    python3 tools/skins/skingen.py            # write everything
    python3 tools/skins/skingen.py --check    # exit 1 when a written file differs from what it would write

Reads  assets/Pomelix/3DModels/Meshes/fruits_manifest.json
Writes assets/Pomelix/3DModels/skin_<id>.json        (the body template the level view instantiates)
       assets/Pomelix/3DModels/SkinMaterial<id>.mat  (the flesh on every cut face)
       assets/Pomelix/3DModels/FruitSkin.mat, FruitParts.mat (shared by every body)
       assets/Pomelix/Config/SkinConfigs.json        (one record per skin, id n at position n)
Deterministic: the same manifest gives byte-identical files.
"""

import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
MANIFEST = os.path.join(ASSETS, "Pomelix", "3DModels", "Meshes", "fruits_manifest.json")
MODELS = os.path.join(ASSETS, "Pomelix", "3DModels")
SKIN_TYPES = {"Normal": 1, "Reward": 2, "WatchAds": 3}

# The skin is painted in vertex colours; the lit shader multiplies them with a white base.
FRUIT_SKIN = {"shader": "lit", "params": {"_Color": [1, 1, 1, 1], "_Glossiness": 0.55, "_RimStrength": 0.8}}
FRUIT_PARTS = {"shader": "lit", "params": {"_Color": [1, 1, 1, 1], "_Glossiness": 0.15, "_RimStrength": 0.5}}


def fail(message):
    print("skingen: " + message, file=sys.stderr)
    sys.exit(1)


def dump(value):
    return json.dumps(value, indent=2, ensure_ascii=False) + "\n"


def skin_template(skin):
    sid = skin["id"]
    materials = ["Pomelix/3DModels/FruitSkin"]
    if skin.get("partTriangles", 0) > 0:
        materials.append("Pomelix/3DModels/FruitParts")
    return {
        "name": "skin_%d" % sid,
        "tag": "Player",
        "components": [
            {"type": "MeshFilter", "mesh": skin["mesh"]},
            {"type": "MeshRenderer", "materials": materials},
            {"type": "BlobShadow", "sizeMultiplier": 1.1, "opacity": 0.45, "fadeHeight": 2.5},
        ],
    }


def cut_material(skin):
    # The flesh is bright and a little wet: a soft highlight, almost no rim, a touch of glow so
    # that a fresh cut reads at phone size.
    r, g, b = (c / 255.0 for c in skin["fleshColor"])
    return {"shader": "lit", "params": {
        "_Color": [1, 1, 1, 1],
        "_MainTex": skin["fleshTexture"],
        "_Glossiness": 0.45,
        "_RimStrength": 0.15,
        "_Emission": [round(r * 0.12, 4), round(g * 0.12, 4), round(b * 0.12, 4), 1],
    }}


def skin_record(skin):
    if skin["skinType"] not in SKIN_TYPES:
        fail("skin %d: unknown skin type %r" % (skin["id"], skin["skinType"]))
    return {"id": skin["id"], "count": 0, "image": "skin_%d" % skin["id"],
            "type": SKIN_TYPES[skin["skinType"]], "color": list(skin["trailColor"][:3])}


def outputs(manifest):
    skins = manifest.get("skins")
    if not isinstance(skins, list) or not skins:
        fail("the manifest lists no skins")
    for position, skin in enumerate(skins, start=1):
        if skin.get("id") != position:
            fail("skin at position %d has id %r; ids must run 1..N in order" % (position, skin.get("id")))
        for key in ("mesh", "fleshTexture", "fleshColor", "trailColor", "skinType"):
            if key not in skin:
                fail("skin %d: %s missing" % (position, key))
    files = {
        os.path.join(MODELS, "FruitSkin.mat"): dump(FRUIT_SKIN),
        os.path.join(MODELS, "FruitParts.mat"): dump(FRUIT_PARTS),
        os.path.join(ASSETS, "Pomelix", "Config", "SkinConfigs.json"): dump([skin_record(s) for s in skins]),
    }
    for skin in skins:
        files[os.path.join(MODELS, "skin_%d.json" % skin["id"])] = dump(skin_template(skin))
        files[os.path.join(MODELS, "SkinMaterial%d.mat" % skin["id"])] = dump(cut_material(skin))
    return files


def main(argv):
    check = "--check" in argv
    with open(MANIFEST, encoding="utf-8") as f:
        manifest = json.load(f)
    stale = []
    for path, text in sorted(outputs(manifest).items()):
        rel = os.path.relpath(path, ROOT)
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if check:
            if old != text:
                stale.append(rel)
            continue
        if old != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        print("wrote " + rel if old != text else "same  " + rel)
    if stale:
        fail("out of date: " + ", ".join(stale))


if __name__ == "__main__":
    main(sys.argv[1:])
