#!/usr/bin/env python3
"""Writes the obstacle and pick-up templates from tools/levelkit/prefabs.json.

    python3 tools/levelkit/prefabs.py          # write every prefab (run props.py first)
    python3 tools/levelkit/prefabs.py --list   # the prefabs and their resource paths

Colliders marked "fit" are sized from the prop meshes (props_manifest.json), so a mesh change
moves the collider with it. Writes assets/Pomelix/Prefabs/<Obstacles|Pickups>/<Name>.json and
checks each written file with the validator's template checks.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import kitpaths as kp  # noqa: E402
import schema  # noqa: E402
import shapes as sh  # noqa: E402
import templatemodel as tm  # noqa: E402

SOURCE = os.path.join(kp.KIT, "prefabs.json")
MANIFEST = os.path.join(kp.PROPS_DIR, "props_manifest.json")
SHORTHANDS = ("mesh", "trigger", "shadow", "at", "rot", "rise")


class PrefabError(Exception):
    pass


def mirror_node(node, manifest):
    """The node mirrored in x: positions, rotations, collider centres and meshes."""
    out = {}
    for k, v in node.items():
        if k == "at":
            out[k] = [-v[0], v[1], v[2]]
        elif k == "rot":
            out[k] = [v[0], -v[1], -v[2]]
        elif k == "mesh":
            out[k] = v + "_mirror" if (v + "_mirror") in manifest["meshes"] else v
        elif k == "trigger" and isinstance(v, dict) and "center" in v:
            out[k] = dict(v, center=[-v["center"][0], v["center"][1], v["center"][2]])
        elif k == "children":
            out[k] = [mirror_node(c, manifest) for c in v]
        elif k == "components":
            comps = []
            for c in v:
                c = dict(c)
                if c.get("type") == "MoveComponent":
                    c["moveLeftX"], c["moveRightX"] = c.get("moveRightX", 0), c.get("moveLeftX", 0)
                comps.append(c)
            out[k] = comps
        else:
            out[k] = v
    return out


def local_bounds(node, manifest, m=tm.IDENTITY, skip_self_transform=True, exclude=()):
    """AABB of the meshes in node's subtree (but the children named in exclude), in node's own frame."""
    box = None
    if not skip_self_transform:
        r = sh.euler_matrix(node.get("rot", (0, 0, 0)))
        p = node.get("at", (0, 0, 0))
        m = tm.mul(m, [[r[i][0], r[i][1], r[i][2], p[i]] for i in range(3)])
    if "mesh" in node:
        e = manifest["meshes"].get(node["mesh"])
        if e is None:
            raise PrefabError("mesh %s is not in the props manifest (run props.py)" % node["mesh"])
        lo, hi = e["min"], e["max"]
        box = tm.box_aabb(m, [(lo[i] + hi[i]) / 2 for i in range(3)], [hi[i] - lo[i] for i in range(3)])
    for c in node.get("children", []):
        if c.get("name") not in exclude:
            box = tm.union(box, local_bounds(c, manifest, m, False))
    return box


def expand(node, manifest, where):
    """A node with shorthands turned into the template format."""
    for k in node:
        if k not in SHORTHANDS and k not in ("name", "tag", "active", "components", "children"):
            raise PrefabError("%s: unknown key %r" % (where, k))
    out = {}
    if "name" in node:
        out["name"] = node["name"]
    if "tag" in node:
        out["tag"] = node["tag"]
    if "active" in node:
        out["active"] = node["active"]
    comps = []
    if "mesh" in node:
        e = manifest["meshes"].get(node["mesh"])
        if e is None:
            raise PrefabError("%s: mesh %s is not in the props manifest (run props.py)" % (where, node["mesh"]))
        comps.append({"type": "MeshFilter", "mesh": e["mesh"]})
        comps.append({"type": "MeshRenderer", "materials": e["materials"]})
    box = None
    if "trigger" in node:
        t = node["trigger"]
        if t == "fit" or (isinstance(t, dict) and t.get("fit")):
            b = local_bounds(node, manifest, exclude=t.get("exclude", ()) if isinstance(t, dict) else ())
            if b is None:
                raise PrefabError("%s: trigger fit but no mesh below" % where)
            lo, hi = list(b[0]), list(b[1])
            if isinstance(t, dict) and "clipY" in t:
                lo[1] = max(lo[1], t["clipY"])
            center = [kp.num((lo[i] + hi[i]) / 2) for i in range(3)]
            size = [kp.num(hi[i] - lo[i]) for i in range(3)]
        elif isinstance(t, dict) and "center" in t and "size" in t:
            center, size = t["center"], t["size"]
        else:
            raise PrefabError("%s: trigger must be \"fit\", {\"fit\": true, ...} or {\"center\", \"size\"}" % where)
        box = (center, size)
        comps.append({"type": "BoxCollider", "isTrigger": True, "center": center, "size": size})
    if "shadow" in node:
        comps.append(dict({"type": "BlobShadow"}, **node["shadow"]))
    comps.extend(node.get("components", []))
    pos = list(node.get("at", [0, 0, 0]))
    if node.get("rise"):
        if box is None:
            raise PrefabError("%s: rise needs a trigger" % where)
        # Where the pop-up comes to rest: half its collider's height (its box then stands on
        # the ground when the box is centred on the object).
        pos[1] = box[1][1] * 0.5
    if "at" in node or "rot" in node or node.get("rise"):
        out["transform"] = {"position": [kp.num(v) for v in pos],
                            "rotation": [kp.num(v) for v in node.get("rot", [0, 0, 0])], "scale": [1, 1, 1]}
    if comps:
        out["components"] = comps
    if node.get("children"):
        out["children"] = [expand(c, manifest, "%s/%s" % (where, c.get("name", "?"))) for c in node["children"]]
    return out


def apply_fields(root, overrides, where):
    """Sets component fields of the expanded tree ({"path", "type", "fields"} entries)."""
    for o in overrides:
        node = root
        for part in [p for p in o.get("path", "").split("/") if p]:
            node = next((c for c in node.get("children", []) if c.get("name") == part), None)
            if node is None:
                raise PrefabError("%s: leftFields: no object %s" % (where, o.get("path")))
        comp = next((c for c in node.get("components", []) if c["type"] == o["type"]), None)
        if comp is None:
            raise PrefabError("%s: leftFields: no %s on %s" % (where, o["type"], o.get("path", "")))
        comp.update(o["fields"])


def variants(name, desc, manifest):
    """(file name, resource path, template dict) for each version of one prefab."""
    root = desc["root"]
    sides = [("", root, [])]
    if desc.get("sides"):
        sides = [("Right", root, []), ("Left", mirror_node(root, manifest), desc.get("leftFields", []))]
    out = []
    for suffix, node, fields in sides:
        full = name + suffix
        t = expand(dict(node, name=full), manifest, full)
        apply_fields(t, fields, full)
        res = "%s/%s/%s" % (kp.PREFABS_RES, desc["dir"], full)
        out.append((full, res, t))
    return out


def build_all():
    data = kp.load_json(SOURCE)
    try:
        manifest = kp.load_json(MANIFEST)
    except (OSError, ValueError) as e:
        raise PrefabError("props manifest unreadable (run props.py first): %s" % e)
    result = []
    for name in sorted(data["prefabs"]):
        desc = data["prefabs"][name]
        if desc.get("dir") not in ("Obstacles", "Pickups"):
            raise PrefabError("%s: dir must be Obstacles or Pickups" % name)
        for full, res, t in variants(name, desc, manifest):
            result.append((full, res, t, desc.get("doc", "")))
    return result


def main(argv):
    try:
        built = build_all()
    except PrefabError as e:
        print("FAILED: %s" % e)
        return 1
    if "--list" in argv:
        for full, res, _t, doc in built:
            print("%-24s %s" % (res, doc))
        return 0
    for full, res, t, _doc in built:
        kp.write_text(kp.resource_file(res, ".json"), kp.dumps(kp.clean(t)) + "\n")
    # Read every written file back through the template model.
    loader = tm.Loader()
    for full, res, _t, _doc in built:
        root = loader.load(res)
        if root is not None:
            for o in root.walk():
                for c in o.components:
                    if c.type == "BoxCollider" and c.get("isTrigger") is not True:
                        loader.problem("%s: %s: a collider that is not a trigger" % (res, o.label()))
                if o.tag not in schema.TAGS:
                    loader.problem("%s: %s: unknown tag %s" % (res, o.label(), o.tag))
        print("%-44s %s" % (res, "ok" if root is not None else "FAILED"))
    for p in loader.problems:
        print(p)
    return 1 if loader.problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
