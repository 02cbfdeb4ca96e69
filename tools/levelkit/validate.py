#!/usr/bin/env python3
"""Static checks of the level list, the level templates and the kit's prefabs.

    python3 tools/levelkit/validate.py             # one line per problem; exit 1 when there is any
    python3 tools/levelkit/validate.py --report    # also what every side obstacle cuts, per level
    python3 tools/levelkit/validate.py --level 3   # only the named levels (plus the level list)
    python3 tools/levelkit/validate.py --selftest  # prove each check catches the fault it is for

Run from anywhere; paths are taken from the project root. The test suite can call run().
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import kitpaths as kp  # noqa: E402
import schema  # noqa: E402
import shapes as sh  # noqa: E402
import templatemodel as tm  # noqa: E402

SHADERS = ("lit", "unlit", "transparent", "ground", "trail", "particle", "particleAdditive")
PICKUP_TAGS = ("Gold", "Key", "Magnet", "ChestBox")
ON_TRACK_TAGS = ("Gold", "Key", "Magnet", "ChestBox", "Hole", "BottomObstacle", "Finish")
MARKER_TAG = {"PomelixKey": "Key", "PomelixMagnet": "Magnet", "PomelixChestBox": "ChestBox", "HoleComponent": "Hole"}
EPS = 1e-3
HONEST_TOLERANCE = 0.12   # collider and visible shape may differ this much (units) before it is reported
MIN_WAY = 0.5             # the narrowest way through a body can still take
START_BOX = ([-0.75, 0.0, -0.75], [0.75, 1.5, 0.75])   # the body at the start
REACH_WIDTH = 1.0         # a body that kept most of its width, for the pick-ups' reach
REACH_DEPTH = 0.6         # half a body's depth: how far before and after a pick-up the way must be free


def is_area(o):
    """The object's trigger is an area (a component on it says so): it may overlap other triggers,
    and it needs no tag, since its own component handles what enters it."""
    return any(o.has(name) for name in schema.AREA_TRIGGERS)


class Checker:
    def __init__(self):
        self.loader = tm.Loader()
        self.meshes = tm.MeshInfo()
        self.problems = []
        self.report = []
        self.materials = {}
        self.lanes = {}        # level id -> (narrowest way, cuts from below that cannot be avoided)
        self._lanes = None
        self._hole_materials = None

    def add(self, text):
        self.problems.append(text)

    # -- resources ---------------------------------------------------------------------

    def material_ok(self, path):
        if path in self.materials:
            return self.materials[path]
        ok = None
        try:
            f = kp.resource_file(path, ".mat")
            doc = kp.load_json(f)
        except ValueError as e:
            ok = "material %s: %s" % (path, e)
        except OSError:
            ok = "material %s does not exist" % path
        else:
            if not isinstance(doc, dict) or doc.get("shader") not in SHADERS:
                ok = "material %s: unknown or missing shader" % path
            else:
                for k, v in doc.get("params", {}).items():
                    if isinstance(v, str) and not v.startswith("#"):
                        try:
                            if not os.path.exists(kp.resource_file(v, ".png")):
                                ok = "material %s: %s texture %s does not exist" % (path, k, v)
                        except ValueError as e:
                            ok = "material %s: %s: %s" % (path, k, e)
        self.materials[path] = ok
        return ok

    def check_resources(self, root, where):
        for o in root.walk():
            mf, mr, mc = o.comp("MeshFilter"), o.comp("MeshRenderer"), o.comp("MeshCollider")
            info = None
            for comp, field in ((mf, "mesh"), (mc, "sharedMesh")):
                if comp is not None and isinstance(comp.get(field), str):
                    i = self.meshes.get(comp.get(field))
                    if i is None:
                        self.add("%s: %s: mesh %s does not exist" % (where, o.label(), comp.get(field)))
                    elif "broken" in i:
                        self.add("%s: %s: mesh %s is not a readable glTF" % (where, o.label(), comp.get(field)))
                    elif comp is mf:
                        info = i
            if mr is not None:
                mats = mr.get("materials") or []
                for m in mats:
                    bad = self.material_ok(m)
                    if bad:
                        self.add("%s: %s: %s" % (where, o.label(), bad))
                if info is not None and len(mats) != info["submeshes"]:
                    self.add("%s: %s: %d material(s) for a mesh of %d submesh(es): a submesh would not be drawn"
                             % (where, o.label(), len(mats), info["submeshes"]))
                if mf is None:
                    self.add("%s: %s: MeshRenderer without MeshFilter" % (where, o.label()))

    # -- structure ---------------------------------------------------------------------

    def check_objects(self, root, where, is_level):
        for o in root.walk():
            if o.tag not in schema.TAGS:
                self.add("%s: %s: unknown tag %r" % (where, o.label(), o.tag))
            boxes = [c for c in o.components if c.type in ("BoxCollider", "MeshCollider")]
            for c in boxes:
                if c.get("isTrigger") is not True:
                    self.add("%s: %s: %s is not a trigger (every contact in a level is a trigger)" % (where, o.label(), c.type))
            if o.tag in schema.TAGS_2D:
                if boxes:
                    self.add("%s: %s: tagged %s, which the body never handles, but has a 3D collider" % (where, o.label(), o.tag))
                if not any(c.enabled for c in o.components if c.type == "BoxCollider2D"):
                    self.add("%s: %s: tagged %s but has no enabled 2D collider for the stones to meet" % (where, o.label(), o.tag))
            elif o.tag != "Untagged" and not any(c.enabled for c in boxes):
                self.add("%s: %s: tagged %s but has no enabled collider" % (where, o.label(), o.tag))
            if o.has("StoneComponent"):
                rb2 = o.comp("Rigidbody2D")
                if o.comp("BoxCollider2D") is None or rb2 is None:
                    self.add("%s: %s: StoneComponent needs a BoxCollider2D and a Rigidbody2D (a 2D contact needs a body on "
                             "one side)" % (where, o.label()))
            if o.tag == "Obstacle" and o.comp("BoxCollider") is None and boxes:
                pass  # a mesh collider's bounds decide the cut then; allowed
            if o.tag == "Untagged" and boxes and not is_area(o):
                self.add("%s: %s: a collider without a tag does nothing (decorations carry none)" % (where, o.label()))
            bo = o.comp("BottomObstacle")
            if (o.tag == "BottomObstacle") != (bo is not None):
                self.add("%s: %s: the BottomObstacle tag and component go together" % (where, o.label()))
            if bo is not None:
                g = bo.fields.get("group")
                if not isinstance(g, int) or isinstance(g, bool) or g < 0:
                    self.add("%s: %s: BottomObstacle needs a group (0, or a positive group that cuts once per level)"
                             % (where, o.label()))
            for marker, tag in MARKER_TAG.items():
                if o.has(marker) and o.tag != tag:
                    self.add("%s: %s: %s on an object tagged %s (must be %s)" % (where, o.label(), marker, o.tag, tag))
                if o.tag == tag and not o.has(marker):
                    self.add("%s: %s: tagged %s without %s (the level cannot %s it)"
                             % (where, o.label(), tag, marker, "draw" if tag == "Hole" else "hide"))
            if o.has("HoleComponent") and o.has("MeshRenderer") and not o.has("HoleMaterialUpdater"):
                self.add("%s: %s: a hole whose own mesh stays drawn (no HoleMaterialUpdater)" % (where, o.label()))
            cb = o.comp("PomelixChestBox")
            if cb is not None and cb.enabled:
                self.add("%s: %s: PomelixChestBox enabled: the chest box hides itself when it starts" % (where, o.label()))
            su = o.comp("SuddenUpComponent")
            if su is not None:
                box = o.comp("BoxCollider")
                if box is None:
                    self.add("%s: %s: SuddenUpComponent needs a BoxCollider on its object" % (where, o.label()))
                else:
                    h = box.get("size")[1] * o.scale[1] * 0.5
                    to_y = 0.2 if o.tag == "BottomObstacle" else h
                    wy = tm.point(tm.world_matrix(o), (0, 0, 0))[1]
                    if abs(wy - to_y) > EPS:
                        self.add("%s: %s: placed at y %.3f but rises to %.3f" % (where, o.label(), wy, to_y))
                    if abs(box.get("center")[1]) > EPS and o.tag != "BottomObstacle":
                        self.add("%s: %s: pop-up collider not centred on its object: it will not stand on the ground"
                                 % (where, o.label()))
            if o.has("MoveComponent"):
                m = tm.world_matrix(o)
                if abs(m[0][0] - 1) > EPS or abs(m[1][0]) > EPS or abs(m[2][0]) > EPS:
                    self.add("%s: %s: MoveComponent on a turned object: it moves along its own x but turns on world x"
                             % (where, o.label()))
            if o.has("CustomGravity"):
                rb = o.comp("Rigidbody")
                if rb is None or rb.get("isKinematic") is True:
                    self.add("%s: %s: CustomGravity needs a non-kinematic Rigidbody" % (where, o.label()))
            if is_level and o.parent is not None and o.parent.parent is not None:
                for marker in schema.MARKERS:
                    if o.has(marker):
                        self.add("%s: %s: %s must be on a direct child of the level root" % (where, o.label(), marker))
            if o.has("HammerComponent") or o.has("AxeComponent"):
                if any(abs(r) > EPS for r in o.rotation):
                    self.add("%s: %s: a swinging object starts turned; its behaviour sets the rotation" % (where, o.label()))

    def check_refs(self, root, where):
        for o in root.walk():
            for c in o.components:
                desc = schema.COMPONENTS.get(c.type, {})
                for k, v in c.fields.items():
                    for r in schema.refs_in(desc.get(k), v):
                        base = c.ref_base.get(k, root)
                        if base.find(r) is None:
                            self.add("%s: %s: %s.%s: dangling reference %r" % (where, o.label(), c.type, k, r))

    # -- geometry ----------------------------------------------------------------------

    def poses(self, o):
        """Local-matrix overrides for the ways the object's own behaviour moves it."""
        out = []
        lm = tm.local_matrix(o)

        def with_rot(r, pos=None):
            p = pos if pos is not None else o.position
            parent = tm.world_matrix(o.parent) if o.parent is not None else tm.IDENTITY
            # World rotation r under the parent's rotation (parents are unscaled).
            pr = [[parent[i][j] for j in range(3)] for i in range(3)]
            local = sh.matmul(tuple(tuple(pr[j][i] for j in range(3)) for i in range(3)), r)
            return [[local[i][0], local[i][1], local[i][2], p[i]] for i in range(3)]

        h = o.comp("HammerComponent")
        if h is not None:
            s = -1 if h.get("isLeft") else 1
            out += [("hammer %d" % a, {o: with_rot(sh.euler_matrix((0, 0, a * s)))}) for a in (45, 80, 90)]
        a = o.comp("AxeComponent")
        if a is not None:
            m = float(a.get("maxAngle"))
            out += [("axe %+.0f" % t, {o: with_rot(sh.euler_matrix((0, 0, t)))}) for t in (-m, -m / 2, 0, m / 2, m)]
        mv = o.comp("MoveComponent")
        if mv is not None:
            for dx in (-abs(mv.get("moveLeftX") or 0), abs(mv.get("moveRightX") or 0)):
                out.append(("move %+.2f" % dx, {o: [row[:3] + [row[3] + (dx if i == 0 else 0)] for i, row in enumerate(lm)]}))
        for cname, axis_of in (("RotateComponent", lambda c: (0, -1, 0)), ("RotateVelocityComponent", lambda c: c.get("rotateAxis"))):
            c = o.comp(cname)
            if c is not None:
                axis = axis_of(c)
                if not axis or all(abs(v) < EPS for v in axis):
                    continue
                for deg in range(30, 360, 30):
                    r = axis_rotation(axis, deg)
                    rot = sh.matmul(tuple(tuple(lm[i][:3]) for i in range(3)), r)
                    out.append(("turn %d" % deg, {o: [list(rot[i]) + [lm[i][3]] for i in range(3)]}))
        return out

    def check_level_geometry(self, root, where, lid):
        kids = list(root.walk())
        movers = [o for o in kids if any(o.has(m) for m in schema.SWEEPERS)]
        triggers = [o for o in kids if o.comp("BoxCollider") is not None and o.comp("BoxCollider").enabled]

        def moving(o):
            x = o
            while x is not None:
                if x in movers:
                    return True
                x = x.parent
            return False

        # Template pose: extents and overlaps.
        boxes = {}
        for o in triggers:
            b = tm.collider_aabb(o, tm.world_matrix(o))
            boxes[o] = b
            limit = schema.TRACK_HALF_WIDTH if o.tag in ON_TRACK_TAGS else schema.SIDE_REACH
            if b[0][0] < -limit - EPS or b[1][0] > limit + EPS:
                self.add("%s: %s (%s): collider spans x %.2f..%.2f, beyond +-%.1f"
                         % (where, o.label(), o.tag, b[0][0], b[1][0], limit))
            if o.tag in PICKUP_TAGS:
                p = tm.point(tm.world_matrix(o), (0, 0, 0))
                if abs(p[0]) > schema.TRACK_HALF_WIDTH:
                    self.add("%s: %s: pick-up at x %.2f is off the track" % (where, o.label(), p[0]))
            if tm.overlap(b, START_BOX):
                self.add("%s: %s (%s): overlaps the body at the start" % (where, o.label(), o.tag))
        for i, a in enumerate(triggers):
            for b in triggers[i + 1:]:
                if a.tag != b.tag and not (is_area(a) or is_area(b)) and tm.overlap(boxes[a], boxes[b]):
                    self.add("%s: %s (%s) and %s (%s) overlap at the start"
                             % (where, a.label(), a.tag, b.label(), b.tag))

        # Straight movers keep within the limits at both ends of their motion.
        for o in movers:
            if not (o.has("MoveComponent")):
                continue
            for name, pose in self.poses(o):
                for t in (x for x in o.walk() if x in boxes):
                    b = tm.collider_aabb(t, tm.world_matrix(t, pose))
                    limit = schema.TRACK_HALF_WIDTH if t.tag in ON_TRACK_TAGS else schema.SIDE_REACH
                    if b[0][0] < -limit - EPS or b[1][0] > limit + EPS:
                        self.add("%s: %s: at %s its collider spans x %.2f..%.2f, beyond +-%.1f"
                                 % (where, t.label(), name, b[0][0], b[1][0], limit))

        # What each side obstacle cuts, over the poses its behaviours reach.
        finish_z = None
        flc = root.comp("FruitLevelComponent")
        fin = root.find(flc.get("success")) if flc is not None and isinstance(flc.get("success"), str) else None
        if fin is not None:
            finish_z = tm.point(tm.world_matrix(fin), (0, 0, 0))[2]
        lines = []
        for o in triggers:
            if o.tag not in ("Obstacle", "BottomObstacle"):
                continue
            if finish_z is not None and boxes[o][0][2] > finish_z:
                self.add("%s: %s: beyond the finish (z %.1f > %.1f)" % (where, o.label(), boxes[o][0][2], finish_z))
            chain = []
            x = o
            while x is not None:
                if x in movers:
                    chain.append(x)
                x = x.parent
            poses = [("rest", {})] + [p for m in chain for p in self.poses(m)]
            covered = None
            for _name, pose in poses:
                b = tm.collider_aabb(o, tm.world_matrix(o, pose))
                if b[0][1] >= schema.BODY_ZONE_TOP or b[1][1] <= 0:
                    continue  # out of the body's reach in this pose
                lo, hi = max(b[0][0], -schema.TRACK_HALF_WIDTH), min(b[1][0], schema.TRACK_HALF_WIDTH)
                if lo < hi:
                    covered = (min(covered[0], lo), max(covered[1], hi)) if covered else (lo, hi)
            z = tm.point(tm.world_matrix(o), (0, 0, 0))[2]
            if covered is None:
                self.add("%s: %s (%s): never reaches the track where the body runs" % (where, o.label(), o.tag))
                continue
            kind, x = "", o
            while x is not None and not kind:
                kind = (x.template or "").split("/")[-1]
                x = x.parent
            how = "cuts"
            for m, word in (("SuddenUpComponent", "rises, cuts"), ("MoveComponent", "slides over"), ("HammerComponent", "slams over"),
                            ("AxeComponent", "swings over"), ("RotateComponent", "turns over"), ("RotateVelocityComponent", "turns over")):
                if any(c.has(m) for c in chain) or (m == "SuddenUpComponent" and o.has(m)):
                    how = word
                    break
            lines.append((z, "  z %6.1f  %-26s %-16s %-11s x %+.2f..%+.2f%s" % (
                z, o.label(), kind, how, covered[0], covered[1],
                "" if o.tag == "Obstacle" else "  (from below, group %s)" % o.comp("BottomObstacle").fields.get("group"))))
            self.check_honest(o, where)
        for _z, line in sorted(lines):
            self.report.append(line)
        self.check_lanes(root, where, triggers, boxes, moving, finish_z)

    def check_honest(self, o, where):
        """The collider of a cutter matches what the player sees of it (in its own frame)."""
        box = o.comp("BoxCollider")
        if box is None:
            return
        c, s = box.get("center"), box.get("size")
        col = ([c[i] - s[i] / 2 for i in range(3)], [c[i] + s[i] / 2 for i in range(3)])
        vis = None
        inv_base = tm.world_matrix(o)
        ground_local = -inv_base[1][3] if abs(inv_base[1][1] - 1) < EPS else None
        for x in o.walk():
            # The visual in o's frame: the chain of local matrices from o down to x.
            chain, y = [], x
            while y is not o:
                chain.append(y)
                y = y.parent
            m = tm.IDENTITY
            for y in reversed(chain):
                m = tm.mul(m, tm.local_matrix(y))
            box = tm.mesh_aabb(x, m, self.meshes)
            # A plate flat on the ground (a slot, a hatch) shows where, not what, cuts.
            if box is not None and box[1][1] - box[0][1] > 0.05:
                vis = tm.union(vis, box)
        if vis is None:
            self.add("%s: %s: a cutter with nothing to see" % (where, o.label()))
            return
        vis = [list(vis[0]), list(vis[1])]
        if ground_local is not None:
            vis[0][1] = max(vis[0][1], ground_local)
        for i, axis in enumerate("xyz"):
            if col[0][i] < vis[0][i] - HONEST_TOLERANCE or col[1][i] > vis[1][i] + HONEST_TOLERANCE:
                self.add("%s: %s: cuts %.2f beyond what is seen along %s (collider %.2f..%.2f, visible %.2f..%.2f)"
                         % (where, o.label(), max(vis[0][i] - col[0][i], col[1][i] - vis[1][i]), axis,
                            col[0][i], col[1][i], vis[0][i], vis[1][i]))
            if axis != "z" and (vis[0][i] < col[0][i] - HONEST_TOLERANCE or vis[1][i] > col[1][i] + HONEST_TOLERANCE):
                self.add("%s: %s: shows %.2f more than it cuts along %s (collider %.2f..%.2f, visible %.2f..%.2f)"
                         % (where, o.label(), max(col[0][i] - vis[0][i], vis[1][i] - col[1][i]), axis,
                            col[0][i], col[1][i], vis[0][i], vis[1][i]))

    def check_lanes(self, root, where, triggers, boxes, moving, finish_z):
        """A way through every fixed side obstacle and hole; at most three unavoidable cuts from below."""
        blocks = []
        for o in triggers:
            if moving(o):
                continue
            b = boxes[o]
            if o.tag == "Obstacle" and b[0][1] < schema.BODY_ZONE_TOP:
                blocks.append((b[0][2], b[1][2], b[0][0], b[1][0]))
            elif o.tag == "Hole":
                p = tm.point(tm.world_matrix(o), (0, 0, 0))
                r = schema.HOLE_RADIUS
                blocks.append((p[2] - r, p[2] + r, p[0] - r, p[0] + r))
        end = finish_z if finish_z is not None else max([b[1] for b in blocks] + [0])
        self.check_reachable(where, triggers, boxes, blocks)
        narrowest = (schema.TRACK_HALF_WIDTH * 2, None)
        z = 0.0
        while z <= end:
            spans = sorted((b[2], b[3]) for b in blocks if b[0] <= z <= b[1])
            best, at = 0.0, -schema.TRACK_HALF_WIDTH
            for lo, hi in spans:
                best = max(best, lo - at)
                at = max(at, hi)
            best = max(best, schema.TRACK_HALF_WIDTH - at)
            if best < narrowest[0]:
                narrowest = (best, z)
            z += 0.25
        if narrowest[1] is not None and narrowest[0] < MIN_WAY:
            self.add("%s: no way through at z %.1f: the widest gap is %.2f (a body needs %.1f)"
                     % (where, narrowest[1], max(narrowest[0], 0), MIN_WAY))
        forced, groups = [], set()
        for o in triggers:
            if o.tag != "BottomObstacle" or moving(o):
                continue
            b = boxes[o]
            if b[0][0] <= -schema.TRACK_HALF_WIDTH + EPS and b[1][0] >= schema.TRACK_HALF_WIDTH - EPS:
                g = o.comp("BottomObstacle").fields.get("group", 0)
                if isinstance(g, int) and g > 0:
                    if g in groups:
                        continue
                    groups.add(g)
                forced.append(o)
        if len(forced) >= 4:
            self.add("%s: %d cuts from below cannot be avoided (the fourth loses): %s"
                     % (where, len(forced), ", ".join(o.label() for o in forced)))
        self._lanes = (narrowest[0], len(forced))
        self.report.append("  narrowest way %.2f at z %.1f; unavoidable cuts from below: %d"
                           % (narrowest[0], narrowest[1] or 0, len(forced)))
        self.report.append("  " + straight_run(triggers, boxes, moving))

    def check_reachable(self, where, triggers, boxes, blocks):
        """The key, the magnet and the chest box can be taken by a body that kept most of its width:
        near each, a free way at least REACH_WIDTH wide from which such a body touches it."""
        half = REACH_WIDTH / 2
        for o in triggers:
            if o.tag not in ("Key", "Magnet", "ChestBox"):
                continue
            b = boxes[o]
            z0, z1 = b[0][2] - REACH_DEPTH, b[1][2] + REACH_DEPTH
            spans = sorted((bl[2], bl[3]) for bl in blocks if bl[0] < z1 and z0 < bl[1])
            free, at = [], -schema.TRACK_HALF_WIDTH
            for lo, hi in spans:
                if lo > at:
                    free.append((at, lo))
                at = max(at, hi)
            if at < schema.TRACK_HALF_WIDTH:
                free.append((at, schema.TRACK_HALF_WIDTH))
            # Body centres that fit the free way and reach the pick-up's box.
            if not any(max(a + half, b[0][0] - half) <= min(c - half, b[1][0] + half) for a, c in free):
                self.add("%s: %s (%s) cannot be reached: beside it no way %.1f wide leads to it"
                         % (where, o.label(), o.tag, REACH_WIDTH))

    # -- one level ---------------------------------------------------------------------

    def check_level(self, lid):
        res = "%s/Level%d" % (kp.LEVELS_RES, lid)
        before = len(self.loader.problems)
        root = self.loader.load(res)
        for p in self.loader.problems[before:]:
            self.add(p)
        if root is None:
            self.add("%s: the level template cannot be built" % res)
            return
        flc = root.comp("FruitLevelComponent")
        if flc is None:
            self.add("%s: the root carries no FruitLevelComponent" % res)
        else:
            speed = flc.get("moveSpeed")
            if not isinstance(speed, (int, float)) or speed <= 0:
                self.add("%s: FruitLevelComponent.moveSpeed must be a positive number" % res)
            success = flc.get("success")
            fin = root.find(success) if isinstance(success, str) else None
            if fin is None:
                self.add("%s: FruitLevelComponent.success does not name the finish object" % res)
            elif fin.tag != "Finish":
                self.add("%s: the success object %s is tagged %s, not Finish" % (res, fin.label(), fin.tag))
        direct = {}
        for o in root.children:
            for marker in ("PomelixKey", "PomelixMagnet", "PomelixChestBox"):
                if o.has(marker):
                    direct.setdefault(marker, []).append(o)
        for marker, objs in direct.items():
            if len(objs) > 1:
                self.add("%s: %d objects carry %s: only the last is shown by chance, the others always"
                         % (res, len(objs), marker))
        holes = [o for o in root.children if o.has("HoleComponent")]
        if len(holes) > schema.MAX_HOLES:
            self.add("%s: %d holes, the ground draws at most %d" % (res, len(holes), schema.MAX_HOLES))
        for h in holes:
            p = tm.point(tm.world_matrix(h), (0, 0, 0))
            if abs(p[1]) > EPS:
                self.add("%s: %s: a hole at height %.2f (holes lie on the ground)" % (res, h.label(), p[1]))
            if abs(p[0]) + schema.HOLE_RADIUS > schema.TRACK_HALF_WIDTH + EPS:
                self.add("%s: %s: the hole's opening reaches off the track" % (res, h.label()))
            if any(x.has(m) for x in h.walk() for m in schema.MOVERS):
                self.add("%s: %s: a hole must not move (the ground is told where it is once)" % (res, h.label()))
        self.check_look(root, res)
        self.check_objects(root, res, True)
        self.check_refs(root, res)
        self.check_resources(root, res)
        n_before = len(self.report)
        self._lanes = None
        self.check_level_geometry(root, res, lid)
        if self._lanes is not None:
            self.lanes[lid] = self._lanes
        counts = {}
        for o in root.walk():
            if o.tag != "Untagged":
                counts[o.tag] = counts.get(o.tag, 0) + 1
        head = "Level%d: speed %s, finish at z %s, %s" % (
            lid, flc.get("moveSpeed") if flc else "?", kp.num(tm.point(tm.world_matrix(fin), (0, 0, 0))[2]) if flc and fin else "?",
            ", ".join("%s %d" % (k, counts[k]) for k in sorted(counts)))
        self.report.insert(n_before, head)

    def hole_materials(self):
        """The ground materials the game scene's level view writes the holes into."""
        if self._hole_materials is None:
            self._hole_materials = set()
            try:
                scene = kp.load_json(os.path.join(kp.ASSETS, "Scenes", "Pomelix_GameScene.json"))
            except (OSError, ValueError) as e:
                self.add("the game scene cannot be read for its hole materials: %s" % e)
                return self._hole_materials
            stack = list(scene.get("roots", []))
            while stack:
                o = stack.pop()
                for c in o.get("components", []):
                    if c.get("type") == "PomelixGameView":
                        self._hole_materials.update(c.get("holeMaterials", []))
                stack.extend(o.get("children", []))
        return self._hole_materials

    def check_look(self, root, res):
        """One look per level, on a direct child with its sky, and a ground the holes open in."""
        looks = [o for o in root.walk() if o.has("LevelLook")]
        if len(looks) != 1:
            self.add("%s: %d objects carry LevelLook; a level has exactly one look" % (res, len(looks)))
            return
        look = looks[0]
        if look not in root.children:
            self.add("%s: %s: the LevelLook is not on a direct child of the level root" % (res, look.label()))
        if not look.has("RenderSettings"):
            self.add("%s: %s: the look has no RenderSettings: the level would keep the scene's sky" % (res, look.label()))
        lk = look.comp("LevelLook")
        for field in ("ground", "trackSide", "kerb", "surround"):
            path = lk.get(field)
            if not isinstance(path, str):
                self.add("%s: %s: LevelLook.%s is not set" % (res, look.label(), field))
                continue
            bad = self.material_ok(path)
            if bad:
                self.add("%s: %s: LevelLook.%s: %s" % (res, look.label(), field, bad))
        ground = lk.get("ground")
        if isinstance(ground, str) and ground not in self.hole_materials():
            self.add("%s: %s: the look's ground %s is not among the game scene's hole materials: the holes would "
                     "not open in it" % (res, look.label(), ground))

    def check_prefabs(self):
        for d in ("Obstacles", "Pickups"):
            folder = os.path.join(kp.PREFABS_DIR, d)
            if not os.path.isdir(folder):
                continue
            for f in sorted(os.listdir(folder)):
                if not f.endswith(".json"):
                    continue
                res = "%s/%s/%s" % (kp.PREFABS_RES, d, f[:-5])
                before = len(self.loader.problems)
                root = self.loader.load(res)
                for p in self.loader.problems[before:]:
                    self.add(p)
                if root is None:
                    continue
                self.check_objects(root, res, False)
                self.check_refs(root, res)
                self.check_resources(root, res)
                for o in root.walk():
                    if o.tag in ("Obstacle", "BottomObstacle"):
                        self.check_honest(o, res)

    def check_level_list(self):
        try:
            doc = kp.load_json(kp.LEVEL_CONFIGS)
        except OSError:
            self.add("level list %s is missing" % os.path.relpath(kp.LEVEL_CONFIGS, kp.ROOT))
            return []
        except ValueError as e:
            self.add("level list: not JSON: %s" % e)
            return []
        if not isinstance(doc, list) or not doc:
            self.add("level list: expected a non-empty JSON array of {\"id\": n}")
            return []
        ids = []
        for i, rec in enumerate(doc):
            if not isinstance(rec, dict) or not isinstance(rec.get("id"), int) or isinstance(rec.get("id"), bool):
                self.add("level list: record %d is not {\"id\": whole number}" % (i + 1))
                continue
            ids.append(rec["id"])
        if len(set(ids)) != len(ids):
            self.add("level list: an id appears twice")
        if ids and ids[-1] != len(doc):
            self.add("level list: the last id is %d but there are %d levels (the game takes the last id as the "
                     "number of levels)" % (ids[-1], len(doc)))
        return ids


def straight_run(triggers, boxes, moving, width=1.2):
    """What the fixed obstacles do to a body that runs from x = 0 and never steers (the game's cut rules)."""
    lo, hi, start = -width / 2, width / 2, width
    used, below, steps = set(), 0, []
    events = sorted((boxes[o][0][2], i, o) for i, o in enumerate(triggers)
                    if o.tag in ("Obstacle", "BottomObstacle", "Hole") and not moving(o))
    for z, _i, o in events:
        b = boxes[o]
        if not (b[0][0] < hi and lo < b[1][0]) or b[0][1] >= schema.BODY_ZONE_TOP:
            continue
        if o.tag == "Hole":
            return "straight from x 0: " + "; ".join(steps + ["falls into %s at z %.1f" % (o.label(), z)])
        if o.tag == "BottomObstacle":
            g = o.comp("BottomObstacle").fields.get("group", 0)
            if isinstance(g, int) and g > 0:
                if g in used:
                    continue
                used.add(g)
            below += 1
            if below >= 4:
                return "straight from x 0: " + "; ".join(steps + ["loses at z %.1f (%s, the fourth cut from below)" % (z, o.label())])
            steps.append("cut from below by %s at z %.1f" % (o.label(), z))
            continue
        if hi - lo < 0.2 * start:
            return "straight from x 0: " + "; ".join(steps + ["too thin at %s, z %.1f: loses" % (o.label(), z)])
        left, right = b[0][0] - lo, hi - b[1][0]
        if left >= right and left > 0.1 * start:
            hi = b[0][0] - 0.01
        elif right >= left and right > 0.1 * start:
            lo = b[1][0] + 0.01
        else:
            return "straight from x 0: " + "; ".join(steps + ["loses at %s, z %.1f (too little left)" % (o.label(), z)])
        steps.append("cut by %s at z %.1f, keeps x %+.2f..%+.2f" % (o.label(), z, lo, hi))
    return "straight from x 0: " + "; ".join(steps + ["reaches the finish"]) if steps else "straight from x 0: untouched"


def axis_rotation(axis, deg):
    """Rotation matrix of deg degrees about a (not necessarily unit) axis."""
    x, y, z = sh.normalize(tuple(axis))
    a = math.radians(deg)
    c, s, t = math.cos(a), math.sin(a), 1 - math.cos(a)
    return ((t * x * x + c, t * x * y - s * z, t * x * z + s * y),
            (t * x * y + s * z, t * y * y + c, t * y * z - s * x),
            (t * x * z - s * y, t * y * z + s * x, t * z * z + c))


def lanes(levels):
    """Per level id: the narrowest way through its fixed obstacles and holes, and its cuts from
    below that cannot be avoided (for the campaign plan's checks)."""
    ch = Checker()
    for lid in levels:
        ch.check_level(lid)
    return ch.lanes


def run(levels=None, report=None):
    """Problems of the level list, the given levels (default: all listed) and the prefabs."""
    ch = Checker()
    ids = ch.check_level_list()
    for lid in (levels if levels is not None else ids):
        ch.check_level(lid)
    ch.check_prefabs()
    if report is not None:
        report.extend(ch.report)
    # One line per problem, each once (a prefab used twice reports once).
    seen, out = set(), []
    for p in ch.problems:
        if p not in seen:
            seen.add(p)
            out.append(p)
    return out


# --- self-test ----------------------------------------------------------------------

OBST = kp.PREFABS_RES + "/Obstacles/"
PICK = kp.PREFABS_RES + "/Pickups/"


def _t(x, y, z):
    return {"position": [x, y, z], "rotation": [0, 0, 0], "scale": [1, 1, 1]}


def _base_level():
    return {"name": "Level1", "components": [{"type": "FruitLevelComponent", "moveSpeed": 8, "success": "Finish"}],
            "children": [
                {"template": OBST + "BladeWallMRight", "name": "Wall1", "transform": _t(0.3, 0, 20)},
                {"template": PICK + "Key", "name": "Key", "transform": _t(-1, 0.7, 30)},
                {"template": OBST + "Hole", "name": "Hole1", "transform": _t(0.9, 0, 40)},
                {"name": "Gems", "transform": _t(0, 0, 0),
                 "children": [{"template": PICK + "Diamond", "name": "D1", "transform": _t(-0.5, 0.55, 10)}]},
                {"template": kp.PREFABS_RES + "/Looks/Orchard", "name": "Look"},
                {"template": OBST + "Finish", "name": "Finish", "transform": _t(0, 0, 60)}]}


def _case(mutate, configs=None):
    def build():
        lv = _base_level()
        mutate(lv)
        return lv, configs if configs is not None else [{"id": 1}]
    return build


def _add(child):
    return lambda lv: lv["children"].insert(0, child)


# A zone over the track that the first wall and diamond lie inside, carrying a component of the
# selftest's own (as the built game would describe it) that does or does not declare its
# trigger an area.
def _zone(component):
    return _add({"name": "Zone", "transform": _t(0, 0, 15), "components": [
        {"type": component}, {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.75, 0], "size": [3.8, 1.5, 12]}]})


ZONES = {"SelftestAreaZone": {"fields": {}, "areaTrigger": True}, "SelftestPlainZone": {"fields": {}}}


SELFTEST = [
    # (reason, fixture builder, text a problem must contain; None = no problem at all[, component
    # types the fixture uses besides the game's])
    ("the base level is clean", _case(lambda lv: None), None),
    ("a key inside a container is not found by the level", _case(lambda lv: lv["children"][3]["children"].append(
        {"template": PICK + "Key", "name": "Key2", "transform": _t(1, 0.7, 12)})), "direct child of the level root"),
    ("the ground draws ten holes at most", _case(lambda lv: lv["children"].extend(
        {"template": OBST + "Hole", "name": "H%d" % i, "transform": _t(-0.9, 0, 44 + i)} for i in range(10))),
     "the ground draws at most 10"),
    ("a diamond beside the track cannot be reached", _case(lambda lv: lv["children"][3]["children"].append(
        {"template": PICK + "Diamond", "name": "D2", "transform": _t(2.4, 0.55, 14)})), "beyond +-1.9"),
    ("success must name the finish", _case(lambda lv: lv["components"][0].update(success="Goal")), "dangling reference"),
    ("an unknown tag is never handled", _case(lambda lv: lv["children"][0].update(tag="Enemy")), "unknown tag"),
    ("a bottom obstacle without a group", _case(_add({"name": "Bar", "tag": "BottomObstacle", "transform": _t(0, 0, 50),
        "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 0.15, 0], "size": [1, 0.3, 0.3]},
                       {"type": "BottomObstacle"}]})), "needs a group"),
    ("a mesh that is not there", _case(_add({"name": "Rock", "transform": _t(3, 0, 5), "components": [
        {"type": "MeshFilter", "mesh": "Pomelix/3DModels/Props/no_such_rock"},
        {"type": "MeshRenderer", "materials": ["Pomelix/3DModels/Props/PropMatte"]}]})), "does not exist"),
    ("a diamond inside a wall", _case(lambda lv: lv["children"][3]["children"].append(
        {"template": PICK + "Diamond", "name": "D3", "transform": _t(1.0, 0.55, 20)})), "overlap at the start"),
    ("an enabled chest-box marker hides the chest", _case(_add({"name": "ChestBox", "tag": "ChestBox", "transform": _t(0, 0, 50),
        "components": [{"type": "PomelixChestBox"}, {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.4, 0],
                                                      "size": [0.8, 0.8, 0.6]}]})), "hides itself"),
    ("the kit's chest box stays visible", _case(_add({"template": PICK + "ChestBox", "name": "ChestBox",
                                                      "transform": _t(0, 0, 50)})), None),
    ("a gate narrower than any body", _case(lambda lv: lv["children"].extend([
        {"template": OBST + "BladeWallLLeft", "name": "GL", "transform": _t(-0.2, 0, 25)},
        {"template": OBST + "BladeWallLRight", "name": "GR", "transform": _t(0.1, 0, 25)}])), "no way through"),
    ("four full bars cannot all be survived", _case(lambda lv: lv["children"].extend(
        {"template": OBST + "LowBarFull", "name": "B%d" % i, "transform": _t(0, 0, 45 + 2 * i),
         "set": [{"type": "BottomObstacle", "fields": {"group": 0}}]} for i in range(4))), "cannot be avoided"),
    ("three bars of one group count once", _case(lambda lv: lv["children"].extend(
        {"template": OBST + "LowBarFull", "name": "B%d" % i, "transform": _t(0, 0, 45 + 2 * i),
         "set": [{"type": "BottomObstacle", "fields": {"group": 1}}]} for i in range(4))), None),
    ("the last id is taken as the number of levels", _case(lambda lv: None, [{"id": 1}, {"id": 3}]), "the last id"),
    ("a collider wider than its wall cuts the invisible", _case(lambda lv: lv["children"][0].update(
        set=[{"type": "BoxCollider", "fields": {"center": [0.6, 0.9, 0], "size": [2.4, 1.8, 0.6]}}])), "beyond what is seen"),
    ("a sliding block turned round runs away", _case(_add({"template": OBST + "SlideBlock", "name": "S",
        "transform": {"position": [0, 0, 50], "rotation": [0, 180, 0], "scale": [1, 1, 1]}})), "turned object"),
    ("a pop-up placed above where it rises to", _case(_add({"template": OBST + "PopBlock", "name": "P",
        "transform": _t(0.6, 0.5, 50)})), "rises to"),
    ("a solid collider in a level", _case(lambda lv: lv["children"][0].update(
        set=[{"type": "BoxCollider", "fields": {"isTrigger": False}}])), "is not a trigger"),
    ("a template that is not there", _case(_add({"template": OBST + "NoSuchThing", "name": "X", "transform": _t(0, 0, 9)})),
     "is missing"),
    ("a field the component does not have", _case(lambda lv: lv["components"][0].update(speed=9)), "unknown field"),
    ("a key tucked in behind a wall's blade", _case(lambda lv: lv["children"][1].update(transform=_t(1.3, 0.7, 21.0))),
     "cannot be reached"),
    ("the kit's falling rock and stone are clean", _case(lambda lv: lv["children"].extend([
        {"template": OBST + "DecoStone", "name": "Stone", "transform": _t(3.2, 0, 30)},
        {"template": OBST + "DecoPebble", "name": "Rock", "transform": _t(3.2, 8, 30)}])), None),
    ("a falling rock the stone cannot meet", _case(_add({"name": "Rock", "tag": "Bullet", "transform": _t(3.2, 8, 30),
        "components": [{"type": "Rigidbody"}, {"type": "CustomGravity"}]})), "no enabled 2D collider"),
    ("a stone without a 2D body never meets the rocks", _case(_add({"name": "Stone", "transform": _t(3.2, 0, 30),
        "components": [{"type": "StoneComponent"}, {"type": "BoxCollider2D", "size": [1, 1]}]})), "needs a BoxCollider2D and a Rigidbody2D"),
    ("a rock with a 3D collider would meet the body", _case(_add({"name": "Rock", "tag": "Bullet", "transform": _t(3.2, 8, 30),
        "components": [{"type": "BoxCollider2D", "size": [0.4, 0.4]}, {"type": "BoxCollider", "isTrigger": True}]})),
     "has a 3D collider"),
    ("a level without a look", _case(lambda lv: lv["children"].pop(4)), "exactly one look"),
    ("a look tucked into a container", _case(lambda lv: lv["children"][3]["children"].append(lv["children"].pop(4))),
     "not on a direct child"),
    ("a look whose ground the holes do not open in", _case(lambda lv: lv["children"][4].update(
        set=[{"type": "LevelLook", "fields": {"ground": "Pomelix/3DModels/Props/PropMatte"}}])), "hole materials"),
    ("a look without its sky", _case(lambda lv: lv["children"].__setitem__(4, {"name": "Look", "components": [
        {"type": "LevelLook", "ground": "Pomelix/Scene/Ground", "trackSide": "Pomelix/Scene/TrackSide",
         "kerb": "Pomelix/Scene/Kerb", "surround": "Pomelix/Scene/Sea"}]})), "no RenderSettings"),
    ("a marker that is not tagged", _case(_add({"name": "Mag", "transform": _t(0, 0.6, 52), "components": [
        {"type": "PomelixMagnet"}, {"type": "BoxCollider", "isTrigger": True, "size": [0.5, 0.5, 0.5]}]})),
     "PomelixMagnet on an object tagged Untagged"),
    ("a trigger over the others overlaps them", _case(_zone("SelftestPlainZone")), "overlap at the start", ZONES),
    ("an untagged trigger does nothing unless it is an area", _case(_zone("SelftestPlainZone")),
     "a collider without a tag does nothing", ZONES),
    ("a component that declares its trigger an area may cover others", _case(_zone("SelftestAreaZone")), None, ZONES),
    ("a value the field's codec refuses", _case(_add({"name": "H", "transform": _t(2.4, 0, 50),
        "components": [{"type": "HammerComponent", "isLeft": "yes"}]})), "is not a bool"),
]


def selftest():
    import shutil
    import tempfile
    saved = {k: getattr(kp, k) for k in ("ASSETS", "PREFABS_DIR", "LEVELS_DIR", "LEVEL_CONFIGS", "PROPS_DIR")}
    tmp = tempfile.mkdtemp(prefix="levelkit-selftest-")
    failures = []
    try:
        root = os.path.join(tmp, "assets")
        for sub in ("3DModels", "Scene", os.path.join("Prefabs", "Obstacles"), os.path.join("Prefabs", "Pickups"),
                    os.path.join("Prefabs", "Looks")):
            os.makedirs(os.path.dirname(os.path.join(root, "Pomelix", sub)), exist_ok=True)
            os.symlink(os.path.join(saved["ASSETS"], "Pomelix", sub), os.path.join(root, "Pomelix", sub))
        os.symlink(os.path.join(saved["ASSETS"], "Scenes"), os.path.join(root, "Scenes"))
        kp.ASSETS = root
        kp.PREFABS_DIR = os.path.join(root, "Pomelix", "Prefabs")
        kp.LEVELS_DIR = os.path.join(kp.PREFABS_DIR, "Levels")
        kp.LEVEL_CONFIGS = os.path.join(root, "Pomelix", "Config", "LevelConfigs.json")
        kp.PROPS_DIR = saved["PROPS_DIR"]
        for reason, build, expect, *extra in SELFTEST:
            level, configs = build()
            kp.write_text(os.path.join(kp.LEVELS_DIR, "Level1.json"), json.dumps(level))
            kp.write_text(os.path.join(kp.LEVELS_DIR, "Level3.json"), json.dumps(_base_level()))
            kp.write_text(kp.LEVEL_CONFIGS, json.dumps(configs))
            try:
                with schema.extra_components(extra[0] if extra else {}):
                    problems = run()
            except Exception as e:  # the validator must report, never crash
                failures.append("%s: crashed: %r" % (reason, e))
                continue
            failure = kp.selftest_failure(reason, problems, expect)
            if failure:
                failures.append(failure)
    finally:
        for k, v in saved.items():
            setattr(kp, k, v)
        shutil.rmtree(tmp, ignore_errors=True)
    return failures


def main(argv):
    if "--selftest" in argv:
        return kp.report_selftest(selftest(), len(SELFTEST))
    levels = None
    if "--level" in argv:
        levels = [int(a) for a in argv[argv.index("--level") + 1:] if a.isdigit()]
    rep = [] if "--report" in argv else None
    problems = run(levels, rep)
    if rep is not None:
        print("\n".join(rep))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
