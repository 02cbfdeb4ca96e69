#!/usr/bin/env python3
"""Writes the level templates and the level list from readable level descriptions.

    python3 tools/levelkit/levelgen.py            # every level of levels/campaign.json, then validate
    python3 tools/levelkit/levelgen.py --only 3   # one level (the level list is rewritten too)
    python3 tools/levelkit/levelgen.py --explain 3  # print the expanded elements of a level
    python3 tools/levelkit/levelgen.py --plan     # the campaign's knobs against what the levels hold
    python3 tools/levelkit/levelgen.py --plan --doc   # the same table into docs/levels.md
    python3 tools/levelkit/levelgen.py --check    # the committed files are what the sources make; the plan holds
    python3 tools/levelkit/levelgen.py --selftest # prove the generic prefab element places and counts what it must

Reads tools/levelkit/levels/campaign.json (play order and each level's difficulty knobs) and the
level files it names; writes assets/Pomelix/Prefabs/Levels/Level<id>.json and
assets/Pomelix/Config/LevelConfigs.json. The format is described in docs/levels.md.
Deterministic: decoration scatter is seeded by the level.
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
CAMPAIGN = os.path.join(LEVEL_SRC, "campaign.json")
OBST = kp.PREFABS_RES + "/Obstacles/"
PICK = kp.PREFABS_RES + "/Pickups/"

DIAMOND_Y = 0.55
PICKUP_Y = {"key": 0.7, "magnet": 0.6, "chest": 0.0}
HAMMER_HINGE = 2.4      # hinge x of a hammer on its side (just outside the track)
HAMMER_HINGE_LONG = 2.7  # a long hammer stands further out: down, it still leaves a body's width free
WALL_MIN_OUTER = 2.05   # a side wall must reach past the track edge...
DECOR_X = (2.75, 3.4)   # decorations stand beside the track
DECOR_KINDS = ("DecoBush", "DecoFence", "DecoCone", "DecoPinwheel")
GRAVITY = 9.81          # CustomGravity.globalGravity, downwards
START_DELAY = 1.0       # seconds from the level's first frame to the start swipe, for timed decorations
STONE_TOP = 1.0         # top of DecoStone's 2D box
PEBBLE_HALF = 0.2       # half the height of DecoPebble's 2D box
# Start values of the moving prefabs, which the campaign's tempo scales.
MOTION_DEFAULTS = {"axe": 0.8, "slider": 1.5, "slideWall": 1.2, "spinner": 2.5, "windmill": 1.5}
AXE_MAX_SPEED = 1.15     # swings per second a pendulum axe may reach (see k_axe)
HAZARDS = ("wall", "pillar", "hammer", "axe", "slider", "slideWall", "spinner", "windmill", "popBlock", "bar", "saw", "hole")
MOVING = ("hammer", "axe", "slider", "slideWall", "spinner", "windmill", "popBlock")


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


def tempo_of(e):
    return e.get("_tempo", 1.0)


def k_hammer(e, z, kit, where):
    side = side_of(e, where)
    hinge = num_field(e, "hinge", HAMMER_HINGE_LONG if e.get("long") else HAMMER_HINGE, where, 1.9, 2.8)
    x = hinge if side == "right" else -hinge
    fields = {k: num_field(e, k, None, where, 0.05, 10) for k in ("fallSpeed", "upSpeed", "waitTime") if k in e}
    t = tempo_of(e)
    if t != 1.0:
        # A faster tempo slams and rises quicker and waits less between slams.
        fields["fallSpeed"] = kp.num(fields.get("fallSpeed", 1.0) * t)
        fields["upSpeed"] = kp.num(fields.get("upSpeed", 1.0) * t)
        fields["waitTime"] = kp.num(fields.get("waitTime", 0.6) / t)
    node = {"template": OBST + ("HammerLong" if e.get("long") else "Hammer") + side.capitalize(), "transform": transform(x, 0, z)}
    if fields:
        node["set"] = [{"path": "Arm", "type": "HammerComponent", "fields": fields}]
    return [("Hammer", node)]


def k_axe(e, z, kit, where):
    node = {"template": OBST + "AxePendulum", "transform": transform(num_field(e, "x", 0, where, -0.5, 0.5), 0, z)}
    fields = {}
    if "speed" in e or tempo_of(e) != 1.0:
        # A faster blade sweeps more of the track while the body passes it, and in more of its
        # phases leaves no way through at all: the tempo stops at AXE_MAX_SPEED.
        speed = num_field(e, "speed", MOTION_DEFAULTS["axe"], where, 0.1, 4)
        fields["speed"] = kp.num(min(speed * tempo_of(e), AXE_MAX_SPEED))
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
    speed = kp.num(num_field(e, "speed", MOTION_DEFAULTS["slider"], where, 0.2, 8) * tempo_of(e))
    first = e.get("first", "right")
    fields = {"moveSpeedX": speed if first == "right" else -speed, "moveLeftX": kp.num(x - lo), "moveRightX": kp.num(hi - x)}
    return [("Slider", {"template": OBST + "SlideBlock", "transform": transform(x, 0, z),
                        "set": [{"type": "MoveComponent", "fields": fields}]})]


def k_slide_wall(e, z, kit, where):
    side = side_of(e, where)
    near, far = e.get("tip", [0.3, 1.2] if side == "right" else [-0.3, -1.2])
    speed = kp.num(num_field(e, "speed", MOTION_DEFAULTS["slideWall"], where, 0.2, 8) * tempo_of(e))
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
    if "speed" in e or tempo_of(e) != 1.0:
        speed = num_field(e, "speed", MOTION_DEFAULTS["spinner"], where, -12, 12) * tempo_of(e)
        node["set"] = [{"path": "Rotor", "type": "RotateComponent", "fields": {"rotateSpeed": kp.num(speed)}}]
    return [("Spinner", node)]


def k_windmill(e, z, kit, where):
    node = {"template": OBST + "Windmill", "transform": transform(num_field(e, "x", 0, where, -0.5, 0.5), 0, z)}
    if "speed" in e or tempo_of(e) != 1.0:
        speed = num_field(e, "speed", MOTION_DEFAULTS["windmill"], where, -8, 8) * tempo_of(e)
        node["set"] = [{"path": "Rotor", "type": "RotateVelocityComponent", "fields": {"rotateSpeed": kp.num(speed)}}]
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
    if kind not in DECOR_KINDS:
        raise LevelError("%s: unknown decoration %r" % (where, kind))
    x = num_field(e, "x", 3.0, where, -6, 6)
    return [("Deco", {"template": OBST + kind, "transform": transform(x, 0, z, (0, num_field(e, "rot", 0, where), 0))})]


def k_rock_fall(e, z, kit, where):
    """A boulder beside the track and rocks above it that fall onto it and break as the body passes.

    Each rock's gravity is set so that it lands `lead` units before a body that started promptly
    reaches the boulder, one after the other; the boulder's 2D box removes them (StoneComponent)."""
    side = side_of(e, where)
    x = num_field(e, "x", 3.2, where, 2.6, 6) * (1 if side == "right" else -1)
    lead = num_field(e, "lead", 8, where, 0, 40)
    rocks = int(num_field(e, "rocks", 3, where, 1, 6))
    run = e["_speed"] + 2
    land = max(0.5, (z - lead) / run + START_DELAY)
    kids = [{"template": OBST + "DecoStone", "name": "Stone", "transform": transform(x, 0, z)}]
    for i in range(rocks):
        y0 = 8.0 + 0.9 * i
        fall = y0 - PEBBLE_HALF - STONE_TOP
        # Later rocks start higher with the same gravity, so they land a little later, in turn.
        g = 2 * fall / (GRAVITY * (land + 0.12 * i) ** 2)
        dx = (-0.25, 0.2, 0.0, -0.1, 0.3, 0.1)[i]
        kids.append({"template": OBST + "DecoPebble", "name": "Rock%d" % (i + 1),
                     "transform": transform(x + dx, y0, z + (-0.2, 0.15, 0.0, 0.25, -0.1, 0.1)[i]),
                     "set": [{"type": "CustomGravity", "fields": {"gravityScale": kp.num(round(g, 5))}}]})
    return [("RockFall", {"transform": transform(0, 0, 0), "children": kids})]


_PREFABS = {}


def prefab_desc(name):
    """The kit's description (prefabs.json) of a prefab by its file name, a sided one's Left and
    Right versions included; None when there is none."""
    if not _PREFABS:
        _PREFABS.update(kp.load_json(os.path.join(kp.KIT, "prefabs.json"))["prefabs"])
    for base, desc in _PREFABS.items():
        if name == base or (desc.get("sides") and name in (base + "Left", base + "Right")):
            return desc
    return None


def _nodes(node):
    yield node
    for child in node.get("children", []):
        yield from _nodes(child)


def prefab_traits(name):
    """(cuts, moves) of a kit prefab: it carries an Obstacle or BottomObstacle tag; one of its
    components sweeps through space (as the game's components declare, schema.SWEEPERS)."""
    desc = prefab_desc(name)
    if desc is None:
        return False, False
    nodes = list(_nodes(desc["root"]))
    cuts = any(n.get("tag") in ("Obstacle", "BottomObstacle") for n in nodes)
    moves = any(c.get("type") in schema.SWEEPERS for n in nodes for c in n.get("components", []))
    return cuts, moves


def k_prefab(e, z, kit, where):
    """Any prefab of the kit by name, for obstacles that have no kind of their own yet:
    {"kind": "prefab", "prefab": "Name", "x", "y", "rot", "fields": {"Component": {field: value}}}."""
    name = e.get("prefab")
    desc = prefab_desc(name) if isinstance(name, str) else None
    if desc is None:
        raise LevelError("%s: %r is no prefab of tools/levelkit/prefabs.json" % (where, name))
    x = num_field(e, "x", 0, where, -6, 6)
    y = num_field(e, "y", 0, where, -2, 10)
    node = {"template": "%s/%s/%s" % (kp.PREFABS_RES, desc["dir"], name),
            "transform": transform(x, y, z, (0, num_field(e, "rot", 0, where), 0))}
    fields = e.get("fields", {})
    if not isinstance(fields, dict) or not all(isinstance(v, dict) for v in fields.values()):
        raise LevelError("%s: fields must map component types to {field: value}" % where)
    if fields:
        node["set"] = [{"type": t, "fields": f} for t, f in sorted(fields.items())]
    return [(name, node)]


def k_pinwheel(e, z, kit, where):
    x = num_field(e, "x", 3.0, where, -6, 6)
    if abs(x) < 2.6:
        raise LevelError("%s: a pinwheel stands beside the track (|x| >= 2.6)" % where)
    return [("Pinwheel", {"template": OBST + "DecoPinwheel", "transform": transform(x, 0, z)})]


KINDS = {
    "wall": k_wall, "pillar": k_pillar, "hammer": k_hammer, "axe": k_axe, "slider": k_slider,
    "slideWall": k_slide_wall, "spinner": k_spinner, "windmill": k_windmill, "popBlock": k_pop_block,
    "bar": k_bar, "saw": k_saw, "diamonds": k_diamonds, "pathDiamonds": k_path_diamonds,
    "key": k_pickup("Key", "Key", PICKUP_Y["key"]), "magnet": k_pickup("Magnet", "Magnet", PICKUP_Y["magnet"]),
    "chest": k_pickup("ChestBox", "ChestBox", PICKUP_Y["chest"]),
    "hole": k_hole, "deco": k_deco, "rockFall": k_rock_fall, "pinwheel": k_pinwheel, "prefab": k_prefab,
}


def is_hazard(e):
    """Counts towards the level's density: a cutting kind, or a kit prefab that cuts."""
    return e.get("kind") in HAZARDS or (e.get("kind") == "prefab" and prefab_traits(e.get("prefab"))[0])


def is_moving(e):
    return (e.get("kind") in MOVING or (e.get("kind") == "saw" and e.get("pop")) or
            (e.get("kind") == "prefab" and prefab_traits(e.get("prefab"))[1]))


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


def sign_of(side):
    return 1 if side == "right" else -1


def other(side):
    return "left" if side == "right" else "right"


def p_blade_line(e, where):
    """A wall and a line of diamonds that runs in to its blade's edge and out again: the diamonds
    closest to the blade are worth a late swerve."""
    side = e.get("side", "right")
    s, tip = sign_of(side), e.get("tip", 0.4 if side == "right" else -0.4)
    hug, lead = e.get("hug", 0.1), e.get("lead", 7.0)
    far = tip - s * e.get("from", 1.1)
    near = tip + s * hug
    out = [dict({k: e[k] for k in ("size",) if k in e}, kind="wall", side=side, tip=tip, z=e["z"])]
    out.append({"kind": "pathDiamonds", "z": e["z"] - lead, "spacing": e.get("spacing", 1.4),
                "points": [[0, kp.num(far)], [lead - 1.9, kp.num(near)]]})
    if e.get("after", True):
        out.append({"kind": "pathDiamonds", "z": e["z"] + 1.9, "spacing": e.get("spacing", 1.4),
                    "points": [[0, kp.num(near)], [lead - 1.9, kp.num(far)]]})
    return out


def p_hammer_line(e, where):
    """A hammer with diamonds in its sweep: take them while it is up."""
    side = e.get("side", "right")
    s = sign_of(side)
    common = {k: e[k] for k in ("long", "fallSpeed", "upSpeed", "hinge", "waitTime") if k in e}
    x = e.get("x", 0.9 * s)
    n = int(e.get("count", 4))
    sp = e.get("spacing", 1.3)
    return [dict(common, kind="hammer", side=side, z=e["z"]),
            {"kind": "diamonds", "x": x, "count": n, "spacing": sp, "z": kp.num(e["z"] - sp * (n - 1) / 2)}]


def p_slalom(e, where):
    """Walls from alternate sides, each leaving the far side open; diamonds weave through close to the tips."""
    out, pts = [], []
    side = e.get("first", "right")
    tip, sp, n = e.get("tip", 0.35), e.get("spacing", 7.0), int(e.get("count", 4))
    for i in range(n):
        s = sign_of(side)
        out.append({"kind": "wall", "side": side, "tip": kp.num(s * tip), "z": e["z"] + i * sp})
        pts.append([i * sp, kp.num(s * tip - s * e.get("line", 0.55))])
        side = other(side)
    if e.get("diamonds", True):
        out.append({"kind": "pathDiamonds", "z": e["z"], "points": pts, "spacing": e.get("dspacing", 1.6)})
    return out


def p_hammer_row(e, where):
    """Hammers from alternate sides, each out of step with the one before."""
    side, out = e.get("first", "right"), []
    wait, stagger = e.get("waitTime", 0.6), e.get("stagger", 0.25)
    common = {k: e[k] for k in ("long", "fallSpeed", "upSpeed", "hinge") if k in e}
    for i in range(int(e.get("count", 3))):
        out.append(dict(common, kind="hammer", side=side, z=e["z"] + i * e.get("spacing", 5.0),
                        waitTime=kp.num(wait + stagger * (i % 3))))
        if not e.get("sameSide"):
            side = other(side)
    return out


def p_axe_row(e, where):
    """Pendulum axes one after the other, each a little faster than the last so they drift apart."""
    speed, spread = e.get("speed", 0.8), e.get("spread", 0.17)
    return [{"kind": "axe", "z": e["z"] + i * e.get("spacing", 7.0), "speed": kp.num(speed * (1 + spread * i)),
             "maxAngle": e.get("maxAngle", 55)} for i in range(int(e.get("count", 2)))]


def p_slider_row(e, where):
    """Sliding blocks one after the other, starting in opposite directions."""
    lo, hi = e.get("range", [-1.0, 1.0])
    first = e.get("first", "right")
    out = []
    for i in range(int(e.get("count", 2))):
        out.append({"kind": "slider", "z": e["z"] + i * e.get("spacing", 6.0), "x": kp.num((lo + hi) / 2),
                    "range": [lo, hi], "speed": e.get("speed", 1.5), "first": first})
        first = other(first)
    return out


def p_pop_alley(e, where):
    """Pop-up blocks from alternate sides of the track."""
    s, out = sign_of(e.get("first", "right")), []
    for i in range(int(e.get("count", 3))):
        el = {"kind": "popBlock", "z": e["z"] + i * e.get("spacing", 6.0), "x": kp.num(s * e.get("x", 0.65))}
        if "distance" in e:
            el["distance"] = e["distance"]
        out.append(el)
        s = -s
    return out


def p_spinner_pair(e, where):
    """A spinner on each side, turning opposite ways."""
    s, speed = sign_of(e.get("first", "right")), e.get("speed", 3.0)
    return [{"kind": "spinner", "z": e["z"], "x": kp.num(s * e.get("x", 1.6)), "speed": speed},
            {"kind": "spinner", "z": e["z"] + e.get("spacing", 7.0), "x": kp.num(-s * e.get("x", 1.6)), "speed": -speed}]


def p_saw_slalom(e, where):
    """Floor saws on alternate sides (or rising ones, with pop)."""
    s, out = sign_of(e.get("first", "right")), []
    if "group" not in e:
        raise LevelError("%s: sawSlalom needs a group" % where)
    for i in range(int(e.get("count", 3))):
        el = {"kind": "saw", "z": e["z"] + i * e.get("spacing", 5.0), "x": kp.num(s * e.get("x", 0.9)),
              "group": e["group"], "pop": e.get("pop", False)}
        if "distance" in e:
            el["distance"] = e["distance"]
        out.append(el)
        s = -s
    return out


def p_hole_gate(e, where):
    """Two holes side by side: the way is between them; diamonds show it."""
    x = e.get("x", 1.25)
    out = [{"kind": "hole", "x": -x, "z": e["z"]}, {"kind": "hole", "x": x, "z": e["z"]}]
    if e.get("diamonds", True):
        out.append({"kind": "diamonds", "x": e.get("at", 0), "z": e["z"] - 2.4, "count": 4, "spacing": 1.6})
    return out


def p_hole_field(e, where):
    """Holes at [dz, x] places after z."""
    rows = e.get("holes")
    if not isinstance(rows, list) or not rows:
        raise LevelError("%s: holeField needs holes: [[dz, x], ...]" % where)
    return [{"kind": "hole", "x": x, "z": e["z"] + dz} for dz, x in rows]


def p_chicane(e, where):
    """Gates one after the other whose gaps shift across the track."""
    gaps = e.get("gaps")
    if not isinstance(gaps, list) or len(gaps) < 2:
        raise LevelError("%s: chicane needs at least two gaps" % where)
    out = []
    for i, g in enumerate(gaps):
        out.extend(p_gate({"z": e["z"] + i * e.get("spacing", 6.0), "gap": g}, where))
    return out


PATTERNS = {"gate": p_gate, "hammerPair": p_hammer_pair, "zigzagDiamonds": p_zigzag, "holeSlalom": p_hole_slalom,
            "barField": p_bar_field, "sawRow": p_saw_row, "bladeLine": p_blade_line, "hammerLine": p_hammer_line,
            "slalom": p_slalom, "hammerRow": p_hammer_row, "axeRow": p_axe_row, "sliderRow": p_slider_row,
            "popAlley": p_pop_alley, "spinnerPair": p_spinner_pair, "sawSlalom": p_saw_slalom, "holeGate": p_hole_gate,
            "holeField": p_hole_field, "chicane": p_chicane}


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


GENERIC_DECOR = ("DecoBush", "DecoCone", "DecoFence")
TALL_DECOR_OUT = 0.5    # trees, palms, stalls and lantern posts stand this much further out


def decorations(level, elements, length, rng, look=None):
    desc = level.get("decor", {"every": 8})
    if not desc:
        return []
    kinds = desc.get("kinds", ["DecoBush", "DecoBush", "DecoCone", "DecoFence"])
    if look and look.get("decor"):
        # The look's own props take the place of the generic ones; special ones (pinwheels) stay.
        kinds = [k for k in kinds if k not in GENERIC_DECOR] + list(look["decor"])
    tall = set(look.get("tall", [])) if look else set()
    busy = [e["z"] for _w, e in elements
            if e.get("kind") in ("axe", "windmill", "hammer", "wall", "slideWall", "spinner", "rockFall", "pinwheel")
            or (e.get("kind") == "prefab" and prefab_traits(e.get("prefab"))[0])]
    out, z, side = [], 4.0, 1
    while z < length + 8:
        if all(abs(z - b) > 2.2 for b in busy) and abs(z - length) > 3:
            kind = kinds[rng.randrange(len(kinds))]
            x = side * (DECOR_X[0] + rng.random() * (DECOR_X[1] - DECOR_X[0]) + (TALL_DECOR_OUT if kind in tall else 0))
            rot = 90 if kind == "DecoFence" else rng.randrange(0, 360, 15)
            out.append({"template": OBST + kind, "name": "Deco%d" % (len(out) + 1), "transform": transform(x, 0, z, (0, rot, 0))})
        side = -side
        z += desc.get("every", 8) * (0.75 + 0.5 * rng.random())
    return out


LEVEL_KEYS = ("id", "name", "teaches", "seed", "decor", "elements", "comment")
PLAN_KEYS = {"file": str, "speed": float, "length": float, "tempo": float, "density": float, "moving": float,
             "holes": int, "below": int, "way": float, "breather": bool, "boss": bool, "adds": str}
LOOKS_RES = kp.PREFABS_RES + "/Looks/"
DENSITY_TOLERANCE = 0.25   # measured hazards per 100 units may differ this much (share) from the plan
MOVING_TOLERANCE = 0.15    # and the share of moving hazards this much (absolute)
SECONDS = (10.0, 25.0)     # a level takes this long at its speed


def build_level(level, plan, kit, where, look=None):
    """The level template of a level description under its campaign entry (speed, length, tempo),
    dressed in its look (the look's object, props and finish) when one is given."""
    for key in level:
        if key not in LEVEL_KEYS:
            raise LevelError("%s: unknown key %r (speed and length are the campaign's)" % (where, key))
    if "id" not in level:
        raise LevelError("%s: id is missing" % where)
    lid = level["id"]
    if not isinstance(lid, int) or isinstance(lid, bool) or lid < 1:
        raise LevelError("%s: id must be a whole number >= 1" % where)
    speed = num_field(plan, "speed", 10, where, 2, 30)
    length = num_field(plan, "length", 100, where, 20, 1000)
    tempo = num_field(plan, "tempo", 1.0, where, 0.5, 2.0)
    elements = expand(level, where)
    placed, counters = [], {}
    for w, e in elements:
        fn = KINDS.get(e.get("kind"))
        if fn is None:
            raise LevelError("%s: unknown kind %r (known: %s)" % (w, e.get("kind"), ", ".join(sorted(KINDS))))
        if not 2.0 <= e["z"] <= length - 3.0:
            raise LevelError("%s: z %.1f is outside 2..%.1f (the body starts at 0, the finish is at %.1f)"
                             % (w, e["z"], length - 3.0, length))
        for kind, node in fn(dict(e, _tempo=tempo, _speed=speed), e["z"], kit, w):
            if kind in ("Key", "Magnet", "ChestBox") and kind in counters:
                raise LevelError("%s: a level has at most one %s" % (w, kind))
            counters[kind] = counters.get(kind, 0) + 1
            node = dict(name=node.get("name") or e.get("name") or
                        (kind if kind in ("Key", "Magnet", "ChestBox") else "%s%d" % (kind, counters[kind])), **node)
            placed.append((e["z"], node))
    placed.sort(key=lambda p: p[0])  # stable: equal z keep their description order
    children = [n for _z, n in placed]
    deco = decorations(level, elements, length, random.Random(level.get("seed", lid) * 7919), look)
    if deco:
        children.append({"name": "Decor", "transform": transform(0, 0, 0), "children": deco})
    if look:
        children.append({"template": LOOKS_RES + look["template"], "name": "Look"})
    finish = look.get("finish", "Finish") if look else "Finish"
    children.append({"template": OBST + finish, "name": "Finish", "transform": transform(0, 0, length)})
    return {"name": "Level%d" % lid,
            "components": [{"type": "FruitLevelComponent", "moveSpeed": speed, "success": "Finish"}],
            "children": children}


def campaign_doc():
    """The campaign file's contents; a LevelError naming it when it cannot be read."""
    try:
        return kp.load_json(CAMPAIGN)
    except (OSError, ValueError) as e:
        raise LevelError("campaign %s unreadable: %s" % (os.path.relpath(CAMPAIGN, kp.ROOT), e))


def load_looks():
    """The campaign's looks: (block, [(name, look)] in their order); levels take them in blocks of block levels."""
    doc = campaign_doc()
    looks = doc.get("looks") if isinstance(doc, dict) else None
    if looks is None:
        return None
    order, block = looks.get("order"), looks.get("block")
    if not isinstance(order, list) or not order or not isinstance(block, int) or block < 1:
        raise LevelError("campaign: looks needs \"order\" (look names) and \"block\" (levels per look, >= 1)")
    out = []
    for name in order:
        look = looks.get(name)
        if not isinstance(look, dict) or not isinstance(look.get("template"), str):
            raise LevelError("campaign: look %r needs an entry with its template" % name)
        if not os.path.exists(kp.resource_file(LOOKS_RES + look["template"], ".json")):
            raise LevelError("campaign: look %r: template %s%s does not exist (run tools/gamescene/looks.py)"
                             % (name, LOOKS_RES, look["template"]))
        out.append((name, look))
    return block, out


def look_of(position, looks):
    """The look of the level at this play position (1 upward): blocks of `block` levels in turn."""
    if looks is None:
        return None, None
    block, order = looks
    return order[((position - 1) // block) % len(order)]


def load_campaign():
    """[(file, level description, campaign entry)] in play order."""
    doc = campaign_doc()
    entries = doc.get("levels") if isinstance(doc, dict) else None
    if not isinstance(entries, list) or not entries:
        raise LevelError("campaign: \"levels\" must list the levels in play order")
    levels = []
    for i, plan in enumerate(entries):
        where = "campaign entry %d" % (i + 1)
        if not isinstance(plan, dict):
            raise LevelError("%s: not an object" % where)
        for k, v in plan.items():
            want = PLAN_KEYS.get(k)
            if want is None:
                raise LevelError("%s: unknown knob %r (known: %s)" % (where, k, ", ".join(PLAN_KEYS)))
            ok = isinstance(v, want) and not isinstance(v, bool) if want in (int, str) else \
                isinstance(v, bool) if want is bool else isinstance(v, (int, float)) and not isinstance(v, bool)
            if not ok:
                raise LevelError("%s: %s must be a %s" % (where, k, want.__name__))
        for k in ("file", "speed", "length"):
            if k not in plan:
                raise LevelError("%s: %s is missing" % (where, k))
        f = plan["file"]
        if "/" in f or "\\" in f or not f.endswith(".json"):
            raise LevelError("%s: %r is not a level file name in tools/levelkit/levels" % (where, f))
        try:
            levels.append((f, kp.load_json(os.path.join(LEVEL_SRC, f)), plan))
        except (OSError, ValueError) as e:
            raise LevelError("%s: unreadable: %s" % (f, e))
    ids = [lv.get("id") for _f, lv, _p in levels]
    if ids != list(range(1, len(ids) + 1)):
        raise LevelError("campaign: level ids must run 1..%d in play order (they are %s)" % (len(ids), ids))
    return levels


# --- the plan against the levels -------------------------------------------------------

def measure(level, plan, where):
    """What a level holds, counted from its expanded elements."""
    elements = [e for _w, e in expand(level, where)]
    hazards = [e for e in elements if is_hazard(e)]
    moving = [e for e in hazards if is_moving(e)]
    length, run = plan["length"], plan["speed"] + 2
    return {"hazards": len(hazards), "density": 100.0 * len(hazards) / length,
            "moving": len(moving) / len(hazards) if hazards else 0.0,
            "holes": sum(1 for e in elements if e.get("kind") == "hole"), "seconds": length / run,
            "diamonds": sum(1 for _ in diamond_count(elements)), "kinds": sorted({e["prefab"] if e["kind"] == "prefab" else e["kind"] for e in hazards})}


def diamond_count(elements):
    for e in elements:
        if e.get("kind") == "diamonds":
            for _ in range(int(e.get("count", 5))):
                yield e
        elif e.get("kind") == "pathDiamonds":
            for _ in k_path_diamonds(e, 0, None, "")[0][1]["children"]:
                yield e


# Every behaviour of the obstacles and decorations, and the kinds that carry it: the campaign uses each.
BEHAVIOURS = {
    "HammerComponent": ("hammer",), "AxeComponent": ("axe",), "MoveComponent": ("slider", "slideWall"),
    "RotateComponent": ("spinner",), "RotateVelocityComponent": ("windmill", "saw"), "SuddenUpComponent": ("popBlock", "popSaw"),
    "BottomObstacle group 0": ("bar0", "saw"), "BottomObstacle shared group": ("barShared",),
    "CustomGravity, StoneComponent": ("rockFall",), "GoldRotate": ("pinwheel",), "HoleComponent": ("hole",),
}


def kinds_used(level, where):
    out = set()
    for _w, e in expand(level, where):
        k = e.get("kind")
        out.add(k)
        if k == "saw" and e.get("pop"):
            out.add("popSaw")
        if k in ("bar", "saw"):
            out.add("barShared" if e.get("group", 0) > 0 else "bar0")
    return out


def plan_problems(levels, lanes):
    """The campaign's knobs that the levels do not keep; lanes: level id -> (narrowest way, forced cuts from below)."""
    out, rows = [], []
    prev = None
    used = set()
    for f, lv, _plan in levels:
        used |= kinds_used(lv, f)
    for behaviour, kinds in BEHAVIOURS.items():
        if not used.intersection(kinds):
            out.append("campaign: no level uses %s (%s)" % (behaviour, " or ".join(kinds)))
    for f, lv, plan in levels:
        lid = lv["id"]
        m = measure(lv, plan, f)
        way, below = lanes.get(lid, (None, None))
        rows.append((lid, lv.get("name", ""), plan, m, way, below))
        where = "Level%d (%s)" % (lid, f)
        if not SECONDS[0] <= m["seconds"] <= SECONDS[1]:
            out.append("%s: takes %.1f s at speed %s, outside %g..%g s" % (where, m["seconds"], plan["speed"], *SECONDS))
        if "density" in plan and abs(m["density"] - plan["density"]) > DENSITY_TOLERANCE * plan["density"]:
            out.append("%s: %.1f hazards per 100 units, the plan says %s" % (where, m["density"], plan["density"]))
        if "moving" in plan and abs(m["moving"] - plan["moving"]) > MOVING_TOLERANCE:
            out.append("%s: %.0f %% of the hazards move, the plan says %.0f %%" % (where, 100 * m["moving"], 100 * plan["moving"]))
        if m["holes"] > min(plan.get("holes", schema.MAX_HOLES), schema.MAX_HOLES):
            out.append("%s: %d holes, the plan allows %d" % (where, m["holes"], plan.get("holes", schema.MAX_HOLES)))
        if below is not None and below > min(plan.get("below", 3), 3):
            out.append("%s: %d cuts from below cannot be avoided, the plan allows %d" % (where, below, plan.get("below", 3)))
        if way is not None and "way" in plan and way < plan["way"] - 1e-6:
            out.append("%s: the narrowest way through is %.2f, the plan asks for %.2f" % (where, way, plan["way"]))
        if plan.get("breather") and prev is not None and m["density"] >= prev[1]["density"]:
            out.append("%s: a breather as dense as the level before (%.1f >= %.1f per 100 units)"
                       % (where, m["density"], prev[1]["density"]))
        if plan.get("boss") and prev is not None and not prev[0].get("breather") and not (
                plan["length"] > prev[0]["length"] and m["density"] >= prev[1]["density"] and m["diamonds"] > prev[1]["diamonds"]):
            out.append("%s: a boss no longer, no denser or with no more diamonds than the level before" % where)
        if prev is not None and not plan.get("breather") and not prev[0].get("breather") and plan["speed"] < prev[0]["speed"]:
            out.append("%s: slower than the level before (%s < %s) without being a breather" % (where, plan["speed"], prev[0]["speed"]))
        prev = (plan, m)
    return out, rows


def plan_table(rows):
    looks = load_looks()
    lines = ["| Level | Name | Look | Speed | Length | Seconds | Tempo | Hazards /100 | Moving | Holes | Forced below | "
             "Narrowest way | Diamonds | Adds |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for lid, name, plan, m, way, below in rows:
        kind = " (breather)" if plan.get("breather") else " (boss)" if plan.get("boss") else ""
        lines.append("| %d%s | %s | %s | %s | %s | %.1f | %s | %.1f | %.0f %% | %d | %s | %s | %d | %s |" % (
            lid, kind, name, look_of(lid, looks)[0] or "-", kp.num(plan["speed"]), kp.num(plan["length"]),
            m["seconds"], kp.num(plan.get("tempo", 1.0)), m["density"], 100 * m["moving"], m["holes"],
            "-" if below is None else below, "-" if way is None else "%.2f" % way, m["diamonds"], plan.get("adds", "")))
    return "\n".join(lines)


PLAN_DOC = os.path.join(kp.ROOT, "docs", "levels.md")
PLAN_BEGIN, PLAN_END = "<!-- plan:begin -->", "<!-- plan:end -->"


def write_plan_doc(rows):
    """The plan table into docs/levels.md between its markers."""
    with open(PLAN_DOC, "r", encoding="utf-8") as f:
        doc = f.read()
    if PLAN_BEGIN not in doc or PLAN_END not in doc:
        raise LevelError("%s has no %s ... %s section" % (os.path.relpath(PLAN_DOC, kp.ROOT), PLAN_BEGIN, PLAN_END))
    head, rest = doc.split(PLAN_BEGIN, 1)
    kp.write_text(PLAN_DOC, head + PLAN_BEGIN + "\n" + plan_table(rows) + "\n" + PLAN_END + rest.split(PLAN_END, 1)[1])


def level_text(t):
    return kp.dumps(kp.clean(t)) + "\n"


def configs_text(levels):
    return json.dumps([{"id": lv["id"]} for _f, lv, _p in levels]) + "\n"


def _placed(element):
    return k_prefab(element, element.get("z", 10), None, "selftest")


# (reason, what to run, what it must give: a value, or the text of the LevelError it must raise)
SELFTEST = [
    ("a kit prefab is placed by its name at x, y, z",
     lambda: _placed({"prefab": "SlideBlock", "x": 0.5, "z": 12})[0][1]["template"], OBST + "SlideBlock"),
    ("its components' fields are set on the placed object",
     lambda: _placed({"prefab": "SlideBlock", "z": 12, "fields": {"MoveComponent": {"moveSpeedX": 2}}})[0][1]["set"],
     [{"type": "MoveComponent", "fields": {"moveSpeedX": 2}}]),
    ("a sided prefab is found by its Left version", lambda: _placed({"prefab": "SlideWallLeft", "z": 9})[0][0],
     "SlideWallLeft"),
    ("a prefab the kit does not have is refused by name", lambda: _placed({"prefab": "NoSuchThing"}),
     "'NoSuchThing' is no prefab"),
    ("fields must name components", lambda: _placed({"prefab": "SlideBlock", "fields": {"moveSpeedX": 2}}),
     "fields must map component types"),
    ("a sliding cutter counts as a moving hazard", lambda: prefab_traits("SlideBlock"), (True, True)),
    ("a fixed wall cuts but does not move", lambda: prefab_traits("BladeWallMRight"), (True, False)),
    ("a bush beside the track is no hazard", lambda: prefab_traits("DecoBush"), (False, False)),
    ("a level's density counts a placed prefab that cuts",
     lambda: measure({"id": 1, "elements": [{"kind": "prefab", "prefab": "SlideBlock", "z": 20},
                                            {"kind": "prefab", "prefab": "DecoBush", "x": 3, "z": 30}]},
                     {"length": 100, "speed": 10}, "selftest")["hazards"], 1),
]


def selftest():
    failures = []
    for reason, run, expect in SELFTEST:
        try:
            got = run()
        except LevelError as e:
            got = str(e)
            if isinstance(expect, str) and expect in got:
                continue
        if got != expect:
            failures.append("%s: expected %r, got %r" % (reason, expect, got))
    return failures


def main(argv):
    import validate
    if "--selftest" in argv:
        return kp.report_selftest(selftest(), len(SELFTEST))
    try:
        levels = load_campaign()
        kit = Kit()
        only = None
        if "--only" in argv or "--explain" in argv:
            flag = "--only" if "--only" in argv else "--explain"
            only = {int(a) for a in argv[argv.index(flag) + 1:] if a.isdigit()}
        if "--explain" in argv:
            for f, lv, _plan in levels:
                if lv.get("id") in only:
                    for w, e in expand(lv, f):
                        print("%-40s %s" % (w, json.dumps(e)))
            return 0
        looks = load_looks()
        built = [(f, lv, plan, build_level(lv, plan, kit, f, look_of(i, looks)[1])) for i, (f, lv, plan) in
                 enumerate(levels, start=1) if only is None or lv.get("id") in only]
    except LevelError as e:
        print("FAILED: %s" % e)
        return 1
    if "--check" in argv or "--plan" in argv:
        problems = []
        if "--check" in argv:
            for f, lv, plan, t in built:
                path = kp.resource_file("%s/Level%d" % (kp.LEVELS_RES, lv["id"]), ".json")
                try:
                    with open(path, "r", encoding="utf-8") as fh:
                        same = fh.read() == level_text(t)
                except OSError:
                    same = False
                if not same:
                    problems.append("%s: Level%d.json is not what %s makes: run levelgen.py" % (kp.LEVELS_RES, lv["id"], f))
            try:
                with open(kp.LEVEL_CONFIGS, "r", encoding="utf-8") as fh:
                    if fh.read() != configs_text(levels):
                        problems.append("LevelConfigs.json does not list the campaign's levels: run levelgen.py")
            except OSError:
                problems.append("LevelConfigs.json is missing: run levelgen.py")
        lanes = validate.lanes([lv["id"] for _f, lv, _p in levels])
        plan_bad, rows = plan_problems(levels, lanes)
        problems += plan_bad
        if "--plan" in argv and "--doc" in argv:
            write_plan_doc(rows)
        elif "--plan" in argv:
            print(plan_table(rows))
        for p in problems:
            print(p)
        print("levelgen: %s" % ("ok" if not problems else "%d problem(s)" % len(problems)))
        return 1 if problems else 0
    for f, lv, plan, t in built:
        path = kp.resource_file("%s/Level%d" % (kp.LEVELS_RES, lv["id"]), ".json")
        kp.write_text(path, level_text(t))
        print("Level%-3d %-28s speed %-5s length %-4s %3d objects" % (
            lv["id"], lv.get("name", ""), kp.num(plan["speed"]), kp.num(plan["length"]), len(t["children"])))
    kp.write_text(kp.LEVEL_CONFIGS, configs_text(levels))
    problems = validate.run()
    lanes = validate.lanes([lv["id"] for _f, lv, _p in levels])
    plan_bad, _rows = plan_problems(levels, lanes)
    for p in problems + plan_bad:
        print(p)
    print("validate: %s" % ("ok" if not problems else "%d problem(s)" % len(problems)))
    print("plan: %s" % ("ok" if not plan_bad else "%d problem(s)" % len(plan_bad)))
    return 1 if problems or plan_bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
