#!/usr/bin/env python3
"""Writes the level templates and the level list from readable level descriptions.

    python3 tools/levelkit/levelgen.py            # every level of levels/playlist.json, then validate
    python3 tools/levelkit/levelgen.py --only 3   # one level (the level list is rewritten too)
    python3 tools/levelkit/levelgen.py --explain 3  # print the expanded elements of a level

Reads tools/levelkit/levels/playlist.json (play order) and the level files it names; writes
assets/Pomelix/Prefabs/Levels/Level<id>.json and assets/Pomelix/Config/LevelConfigs.json.
The format is described in docs/levels.md. Deterministic: decoration scatter is seeded by
the level.
"""

import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import kitpaths as kp  # noqa: E402
import schema  # noqa: E402
import templatemodel as tm  # noqa: E402

LEVEL_SRC = os.path.join(kp.KIT, "levels")
PLAYLIST = os.path.join(LEVEL_SRC, "playlist.json")
OBST = kp.PREFABS_RES + "/Obstacles/"
PICK = kp.PREFABS_RES + "/Pickups/"

DIAMOND_Y = 0.55
PICKUP_Y = {"key": 0.7, "magnet": 0.6, "chest": 0.0}
HAMMER_HINGE = 2.4      # hinge x of a hammer on its side (just outside the track)
WALL_MIN_OUTER = 2.05   # a side wall must reach past the track edge...
DECOR_X = (2.75, 3.4)   # decorations stand beside the track


class LevelError(Exception):
    pass


def transform(x, y, z, rot=(0, 0, 0)):
    return {"position": [kp.num(x), kp.num(y), kp.num(z)], "rotation": [kp.num(r) for r in rot], "scale": [1, 1, 1]}


def side_of(e, where):
    s = e.get("side")
    if s not in ("left", "right"):
        raise LevelError("%s: side must be \"left\" or \"right\"" % where)
    return s


def num_field(e, key, default, where, lo=None, hi=None):
    v = e.get(key, default)
    if not isinstance(v, (int, float)) or isinstance(v, bool):
        raise LevelError("%s: %s must be a number" % (where, key))
    if (lo is not None and v < lo) or (hi is not None and v > hi):
        raise LevelError("%s: %s = %s is outside %s..%s" % (where, key, v, lo, hi))
    return v


class Kit:
    """What the generator needs to know about the prefabs, read from the prefab files."""

    def __init__(self):
        self.loader = tm.Loader()
        self.walls = []
        for size in ("S", "M", "L"):
            root = self.loader.load(OBST + "BladeWall%sRight" % size)
            if root is None:
                raise LevelError("prefab BladeWall%sRight cannot be loaded: %s" % (size, "; ".join(self.loader.problems)))
            box = tm.collider_aabb(root, tm.IDENTITY)
            self.walls.append((size, box[1][0]))
        self.walls.sort(key=lambda w: w[1])

    def wall_for(self, tip, where):
        """The shortest wall that reaches from the tip past the track edge and not beyond the side limit."""
        inner = abs(tip)
        for size, length in self.walls:
            if WALL_MIN_OUTER <= inner + length <= schema.SIDE_REACH + 1e-6:
                return size
        raise LevelError("%s: no wall reaches from tip %.2f past the edge without going beyond %.1f"
                         % (where, tip, schema.SIDE_REACH))


# --- element kinds: each returns (kind name for naming, template node) ------------------

def k_wall(e, z, kit, where):
    side = side_of(e, where)
    tip = num_field(e, "tip", None, where, -1.9, 1.9)
    if (side == "right" and tip < -0.7) or (side == "left" and tip > 0.7):
        raise LevelError("%s: a %s wall with its tip at %.2f leaves no way past" % (where, side, tip))
    size = e.get("size") or kit.wall_for(tip, where)
    return [("Wall", {"template": OBST + "BladeWall%s%s" % (size, side.capitalize()), "transform": transform(tip, 0, z)})]


def k_pillar(e, z, kit, where):
    x = num_field(e, "x", 0, where, -1.7, 1.7)
    return [("Pillar", {"template": OBST + "BladePillar", "transform": transform(x, 0, z)})]


def k_hammer(e, z, kit, where):
    side = side_of(e, where)
    hinge = num_field(e, "hinge", HAMMER_HINGE, where, 1.9, 2.6)
    x = hinge if side == "right" else -hinge
    fields = {k: num_field(e, k, None, where, 0.05, 10) for k in ("fallSpeed", "upSpeed", "waitTime") if k in e}
    node = {"template": OBST + ("HammerLong" if e.get("long") else "Hammer") + side.capitalize(), "transform": transform(x, 0, z)}
    if fields:
        node["set"] = [{"path": "Arm", "type": "HammerComponent", "fields": fields}]
    return [("Hammer", node)]


def k_axe(e, z, kit, where):
    node = {"template": OBST + "AxePendulum", "transform": transform(num_field(e, "x", 0, where, -0.5, 0.5), 0, z)}
    fields = {}
    if "speed" in e:
        fields["speed"] = num_field(e, "speed", 1, where, 0.1, 4)
    if "maxAngle" in e:
        fields["maxAngle"] = int(num_field(e, "maxAngle", 55, where, 10, 70))
    if fields:
        node["set"] = [{"path": "Pivot", "type": "AxeComponent", "fields": fields}]
    return [("Axe", node)]


def k_slider(e, z, kit, where):
    x = num_field(e, "x", 0, where, -1.4, 1.4)
    lo, hi = e.get("range", [x - 1, x + 1])
    if not lo <= x <= hi:
        raise LevelError("%s: x %.2f is outside its range [%.2f, %.2f]" % (where, x, lo, hi))
    if lo < -1.4 or hi > 1.4:
        raise LevelError("%s: a sliding block must keep its centre within +-1.4 (range %s)" % (where, [lo, hi]))
    speed = num_field(e, "speed", 1.5, where, 0.2, 8)
    first = e.get("first", "right")
    fields = {"moveSpeedX": speed if first == "right" else -speed, "moveLeftX": kp.num(x - lo), "moveRightX": kp.num(hi - x)}
    return [("Slider", {"template": OBST + "SlideBlock", "transform": transform(x, 0, z),
                        "set": [{"type": "MoveComponent", "fields": fields}]})]


def k_slide_wall(e, z, kit, where):
    side = side_of(e, where)
    near, far = e.get("tip", [0.3, 1.2] if side == "right" else [-0.3, -1.2])
    speed = num_field(e, "speed", 1.2, where, 0.2, 8)
    # Start retracted at the far tip and move inwards first.
    if side == "right":
        if not near < far:
            raise LevelError("%s: tip [near, far] must have near < far on the right" % where)
        fields = {"moveSpeedX": -speed, "moveLeftX": kp.num(far - near), "moveRightX": 0}
    else:
        if not near > far:
            raise LevelError("%s: tip [near, far] must have near > far on the left" % where)
        fields = {"moveSpeedX": speed, "moveLeftX": 0, "moveRightX": kp.num(near - far)}
    return [("SlideWall", {"template": OBST + "SlideWall" + side.capitalize(), "transform": transform(far, 0, z),
                           "set": [{"type": "MoveComponent", "fields": fields}]})]


def k_spinner(e, z, kit, where):
    x = num_field(e, "x", 0, where, -1.6, 1.6)
    node = {"template": OBST + "Spinner", "transform": transform(x, 0, z)}
    if "speed" in e:
        node["set"] = [{"path": "Rotor", "type": "RotateComponent", "fields": {"rotateSpeed": num_field(e, "speed", 2.5, where, -12, 12)}}]
    return [("Spinner", node)]


def k_windmill(e, z, kit, where):
    node = {"template": OBST + "Windmill", "transform": transform(num_field(e, "x", 0, where, -0.5, 0.5), 0, z)}
    if "speed" in e:
        node["set"] = [{"path": "Rotor", "type": "RotateVelocityComponent",
                        "fields": {"rotateSpeed": num_field(e, "speed", 1.5, where, -8, 8)}}]
    return [("Windmill", node)]


def k_pop_block(e, z, kit, where):
    node = {"template": OBST + "PopBlock", "transform": transform(num_field(e, "x", 0, where, -1.35, 1.35), 0, z)}
    if "distance" in e:
        node["set"] = [{"path": "Block", "type": "SuddenUpComponent", "fields": {"distance": num_field(e, "distance", 9, where, 2, 40)}}]
    return [("PopBlock", node)]


BARS = {"S": ("LowBarS", 1.2), "M": ("LowBarM", 2.0), "full": ("LowBarFull", 3.8)}


def group_of(e, where):
    if "group" not in e:
        raise LevelError("%s: a bottom obstacle needs a group (0 cuts every time, a positive group once per level)" % where)
    g = e["group"]
    if not isinstance(g, int) or isinstance(g, bool) or g < 0:
        raise LevelError("%s: group must be a whole number >= 0" % where)
    return g


def k_bar(e, z, kit, where):
    width = e.get("width", "full")
    if width not in BARS:
        raise LevelError("%s: width must be one of %s" % (where, ", ".join(BARS)))
    prefab, w = BARS[width]
    limit = schema.TRACK_HALF_WIDTH - w / 2
    x = num_field(e, "x", 0, where, -limit - 1e-6, limit + 1e-6)
    return [("Bar", {"template": OBST + prefab, "transform": transform(x, 0, z),
                     "set": [{"type": "BottomObstacle", "fields": {"group": group_of(e, where)}}]})]


def k_saw(e, z, kit, where):
    x = num_field(e, "x", 0, where, -1.35, 1.35)
    g = group_of(e, where)
    if e.get("pop"):
        sets = [{"path": "Saw", "type": "BottomObstacle", "fields": {"group": g}}]
        if "distance" in e:
            sets.append({"path": "Saw", "type": "SuddenUpComponent", "fields": {"distance": num_field(e, "distance", 8, where, 2, 40)}})
        return [("PopSaw", {"template": OBST + "PopSaw", "transform": transform(x, 0, z), "set": sets})]
    return [("Saw", {"template": OBST + "FloorSaw", "transform": transform(x, 0, z),
                     "set": [{"type": "BottomObstacle", "fields": {"group": g}}]})]


def k_diamonds(e, z, kit, where):
    count = int(num_field(e, "count", 5, where, 1, 60))
    spacing = num_field(e, "spacing", 1.6, where, 0.6, 10)
    xs = e.get("x", 0)
    x0, x1 = (xs, xs) if isinstance(xs, (int, float)) else xs
    for x in (x0, x1):
        if abs(x) > schema.TRACK_HALF_WIDTH - 0.35:
            raise LevelError("%s: diamonds at x %.2f are off the track" % (where, x))
    kids = []
    for i in range(count):
        t = i / (count - 1) if count > 1 else 0.0
        kids.append({"template": PICK + "Diamond", "name": "D%d" % (i + 1),
                     "transform": transform(x0 + (x1 - x0) * t, DIAMOND_Y, z + i * spacing)})
    return [("Diamonds", {"transform": transform(0, 0, 0), "children": kids})]


def k_path_diamonds(e, z, kit, where):
    """Diamonds through [dz, x] points (relative to z), spacing apart along the path."""
    pts = e.get("points")
    if not isinstance(pts, list) or len(pts) < 2:
        raise LevelError("%s: points must list at least two [dz, x] pairs" % where)
    spacing = num_field(e, "spacing", 1.6, where, 0.6, 10)
    kids, carry = [], 0.0
    for (za, xa), (zb, xb) in zip(pts, pts[1:]):
        seg = max(1e-6, ((zb - za) ** 2 + (xb - xa) ** 2) ** 0.5)
        d = carry
        while d <= seg + 1e-9:
            t = d / seg
            x = xa + (xb - xa) * t
            if abs(x) > schema.TRACK_HALF_WIDTH - 0.35:
                raise LevelError("%s: a diamond at x %.2f is off the track" % (where, x))
            kids.append({"template": PICK + "Diamond", "name": "D%d" % (len(kids) + 1),
                         "transform": transform(x, DIAMOND_Y, z + za + (zb - za) * t)})
            d += spacing
        carry = d - seg
    return [("Diamonds", {"transform": transform(0, 0, 0), "children": kids})]


def k_pickup(prefab, kind, y):
    def place(e, z, kit, where):
        x = num_field(e, "x", 0, where, -1.5, 1.5)
        return [(kind, {"template": PICK + prefab, "transform": transform(x, y, z)})]
    return place


def k_hole(e, z, kit, where):
    x = num_field(e, "x", 0, where, -1.9 + schema.HOLE_RADIUS, 1.9 - schema.HOLE_RADIUS)
    return [("Hole", {"template": OBST + "Hole", "transform": transform(x, 0, z)})]


def k_deco(e, z, kit, where):
    kind = e.get("type", "DecoBush")
    if kind not in ("DecoBush", "DecoFence", "DecoCone"):
        raise LevelError("%s: unknown decoration %r" % (where, kind))
    x = num_field(e, "x", 3.0, where, -6, 6)
    return [("Deco", {"template": OBST + kind, "transform": transform(x, 0, z, (0, num_field(e, "rot", 0, where), 0))})]


KINDS = {
    "wall": k_wall, "pillar": k_pillar, "hammer": k_hammer, "axe": k_axe, "slider": k_slider,
    "slideWall": k_slide_wall, "spinner": k_spinner, "windmill": k_windmill, "popBlock": k_pop_block,
    "bar": k_bar, "saw": k_saw, "diamonds": k_diamonds, "pathDiamonds": k_path_diamonds,
    "key": k_pickup("Key", "Key", PICKUP_Y["key"]), "magnet": k_pickup("Magnet", "Magnet", PICKUP_Y["magnet"]),
    "chest": k_pickup("ChestBox", "ChestBox", PICKUP_Y["chest"]),
    "hole": k_hole, "deco": k_deco,
}


# --- patterns: expand into elements ---------------------------------------------------

def p_gate(e, where):
    x0, x1 = e.get("gap", [-0.7, 0.7])
    if not x0 < x1:
        raise LevelError("%s: gap must be [left, right] with left < right" % where)
    return [{"kind": "wall", "side": "left", "tip": x0, "z": e["z"]}, {"kind": "wall", "side": "right", "tip": x1, "z": e["z"]}]


def p_hammer_pair(e, where):
    first = e.get("first", "right")
    other = "left" if first == "right" else "right"
    wait = e.get("waitTime", 0.6)
    common = {k: e[k] for k in ("long", "fallSpeed", "upSpeed", "hinge") if k in e}
    return [dict(common, kind="hammer", side=first, z=e["z"], waitTime=wait),
            # A different wait puts the second hammer out of step with the first.
            dict(common, kind="hammer", side=other, z=e["z"] + e.get("spacing", 4.0), waitTime=kp.num(wait + 0.25))]


def p_zigzag(e, where):
    amp, cx = e.get("amplitude", 1.1), e.get("x", 0)
    legs, length = int(e.get("legs", 3)), e.get("length", 18.0)
    pts = [[length * i / legs, cx + (amp if i % 2 else -amp) * (1 if e.get("start", "left") == "left" else -1)]
           for i in range(legs + 1)]
    return [{"kind": "pathDiamonds", "z": e["z"], "points": pts, "spacing": e.get("spacing", 1.6)}]


def p_hole_slalom(e, where):
    out = []
    sign = 1 if e.get("first", "right") == "right" else -1
    x = e.get("x", 0.95)
    for i in range(int(e.get("count", 4))):
        z = e["z"] + i * e.get("spacing", 6.0)
        s = sign if i % 2 == 0 else -sign
        out.append({"kind": "hole", "x": s * x, "z": z})
        if e.get("diamonds", True):
            out.append({"kind": "diamonds", "x": -s * x, "z": z - 1.2, "count": 3, "spacing": 1.2})
    return out


def p_bar_field(e, where):
    if "group" not in e:
        raise LevelError("%s: barField needs a group" % where)
    return [{"kind": "bar", "width": e.get("width", "full"), "x": e.get("x", 0), "group": e["group"],
             "z": e["z"] + i * e.get("spacing", 2.2)} for i in range(int(e.get("count", 3)))]


def p_saw_row(e, where):
    if "group" not in e:
        raise LevelError("%s: sawRow needs a group" % where)
    return [{"kind": "saw", "x": x, "group": e["group"], "pop": e.get("pop", False), "z": e["z"]}
            for x in e.get("xs", [-1.1, 1.1])]


PATTERNS = {"gate": p_gate, "hammerPair": p_hammer_pair, "zigzagDiamonds": p_zigzag, "holeSlalom": p_hole_slalom,
            "barField": p_bar_field, "sawRow": p_saw_row}


def expand(level, where):
    """Absolute-z elements, patterns expanded, in description order."""
    out, last_z = [], 0.0
    for i, e in enumerate(level.get("elements", [])):
        w = "%s element %d" % (where, i + 1)
        if not isinstance(e, dict):
            raise LevelError("%s: not an object" % w)
        if "z" in e:
            z = e["z"]
        elif "dz" in e:
            z = last_z + e["dz"]
        else:
            raise LevelError("%s: needs z (absolute) or dz (after the previous element)" % w)
        if not isinstance(z, (int, float)) or isinstance(z, bool):
            raise LevelError("%s: z must be a number" % w)
        last_z = z
        e = dict(e, z=z)
        e.pop("dz", None)
        if "pattern" in e:
            fn = PATTERNS.get(e["pattern"])
            if fn is None:
                raise LevelError("%s: unknown pattern %r (known: %s)" % (w, e["pattern"], ", ".join(sorted(PATTERNS))))
            out.extend((w + " (" + e["pattern"] + ")", x) for x in fn(e, w))
        else:
            out.append((w, e))
    return out


def decorations(level, elements, length, rng):
    desc = level.get("decor", {"every": 8})
    if not desc:
        return []
    kinds = desc.get("kinds", ["DecoBush", "DecoBush", "DecoCone", "DecoFence"])
    busy = [e["z"] for _w, e in elements if e.get("kind") in ("axe", "windmill", "hammer", "wall", "slideWall", "spinner")]
    out, z, side = [], 4.0, 1
    while z < length + 8:
        if all(abs(z - b) > 2.2 for b in busy) and abs(z - length) > 3:
            kind = kinds[rng.randrange(len(kinds))]
            x = side * (DECOR_X[0] + rng.random() * (DECOR_X[1] - DECOR_X[0]))
            rot = 90 if kind == "DecoFence" else rng.randrange(0, 360, 15)
            out.append({"template": OBST + kind, "name": "Deco%d" % (len(out) + 1), "transform": transform(x, 0, z, (0, rot, 0))})
        side = -side
        z += desc.get("every", 8) * (0.75 + 0.5 * rng.random())
    return out


def build_level(level, kit, where):
    for key in ("id", "speed", "length"):
        if key not in level:
            raise LevelError("%s: %s is missing" % (where, key))
    lid = level["id"]
    if not isinstance(lid, int) or isinstance(lid, bool) or lid < 1:
        raise LevelError("%s: id must be a whole number >= 1" % where)
    speed = num_field(level, "speed", 10, where, 2, 30)
    length = num_field(level, "length", 100, where, 20, 1000)
    elements = expand(level, where)
    placed, counters = [], {}
    for w, e in elements:
        fn = KINDS.get(e.get("kind"))
        if fn is None:
            raise LevelError("%s: unknown kind %r (known: %s)" % (w, e.get("kind"), ", ".join(sorted(KINDS))))
        if not 2.0 <= e["z"] <= length - 3.0:
            raise LevelError("%s: z %.1f is outside 2..%.1f (the body starts at 0, the finish is at %.1f)"
                             % (w, e["z"], length - 3.0, length))
        for kind, node in fn(e, e["z"], kit, w):
            if kind in ("Key", "Magnet", "ChestBox") and kind in counters:
                raise LevelError("%s: a level has at most one %s" % (w, kind))
            counters[kind] = counters.get(kind, 0) + 1
            node = dict(name=node.get("name") or e.get("name") or
                        (kind if kind in ("Key", "Magnet", "ChestBox") else "%s%d" % (kind, counters[kind])), **node)
            placed.append((e["z"], node))
    placed.sort(key=lambda p: p[0])  # stable: equal z keep their description order
    children = [n for _z, n in placed]
    deco = decorations(level, elements, length, random.Random(level.get("seed", lid) * 7919))
    if deco:
        children.append({"name": "Decor", "transform": transform(0, 0, 0), "children": deco})
    children.append({"template": OBST + "Finish", "name": "Finish", "transform": transform(0, 0, length)})
    return {"name": "Level%d" % lid,
            "components": [{"type": "FruitLevelComponent", "moveSpeed": speed, "success": "Finish"}],
            "children": children}


def load_playlist():
    try:
        pl = kp.load_json(PLAYLIST)
    except (OSError, ValueError) as e:
        raise LevelError("playlist %s unreadable: %s" % (os.path.relpath(PLAYLIST, kp.ROOT), e))
    files = pl.get("levels")
    if not isinstance(files, list) or not files:
        raise LevelError("playlist: \"levels\" must list level files in play order")
    levels = []
    for f in files:
        if not isinstance(f, str) or "/" in f or "\\" in f or not f.endswith(".json"):
            raise LevelError("playlist: %r is not a level file name in tools/levelkit/levels" % (f,))
        try:
            levels.append((f, kp.load_json(os.path.join(LEVEL_SRC, f))))
        except (OSError, ValueError) as e:
            raise LevelError("%s: unreadable: %s" % (f, e))
    ids = [lv.get("id") for _f, lv in levels]
    if len(set(ids)) != len(ids):
        raise LevelError("playlist: two levels share an id (%s)" % ids)
    return levels


def main(argv):
    try:
        levels = load_playlist()
        kit = Kit()
        only = None
        if "--only" in argv or "--explain" in argv:
            flag = "--only" if "--only" in argv else "--explain"
            only = {int(a) for a in argv[argv.index(flag) + 1:]}
        if "--explain" in argv:
            for f, lv in levels:
                if lv.get("id") in only:
                    for w, e in expand(lv, f):
                        print("%-40s %s" % (w, json.dumps(e)))
            return 0
        for f, lv in levels:
            if only is not None and lv.get("id") not in only:
                continue
            t = build_level(lv, kit, f)
            path = kp.resource_file("%s/Level%d" % (kp.LEVELS_RES, lv["id"]), ".json")
            kp.write_text(path, kp.dumps(kp.clean(t)) + "\n")
            print("Level%-3d %-28s speed %-4s length %-4s %3d objects" % (
                lv["id"], lv.get("name", ""), kp.num(lv["speed"]), kp.num(lv["length"]), len(t["children"])))
        kp.write_text(kp.LEVEL_CONFIGS, json.dumps([{"id": lv["id"]} for _f, lv in levels]) + "\n")
    except LevelError as e:
        print("FAILED: %s" % e)
        return 1
    import validate
    problems = validate.run()
    for p in problems:
        print(p)
    print("validate: %s" % ("ok" if not problems else "%d problem(s)" % len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
