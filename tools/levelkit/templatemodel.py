"""Object templates instantiated in Python the way the engine builds them, for static checks.

Nested templates are built in place ("template"), their root's name, tag, active flag and
transform replaced when the node gives them, components and children added, and "set"
overrides applied to the components inside. Problems are collected as text naming the file
and the object path; a broken template never raises out of load().
"""

import json
import math
import os

import kitpaths as kp
import schema
import shapes as sh

MAX_NESTING = 16


class Comp:
    def __init__(self, type_name, enabled, fields, base):
        self.type = type_name
        self.enabled = enabled
        self.fields = dict(fields)
        # The object that reference fields are relative to, per field.
        self.ref_base = {k: base for k in fields}

    def get(self, field):
        if field in self.fields:
            return self.fields[field]
        return schema.DEFAULTS.get(self.type, {}).get(field)


class Obj:
    def __init__(self, name, source):
        self.name = name
        self.tag = "Untagged"
        self.active = True
        self.position = [0.0, 0.0, 0.0]
        self.rotation = [0.0, 0.0, 0.0]
        self.scale = [1.0, 1.0, 1.0]
        self.components = []
        self.children = []
        self.parent = None
        self.source = source       # template file the object comes from
        self.template = None       # resource path when the object is a nested template's root

    @property
    def path(self):
        parts = []
        o = self
        while o.parent is not None:
            parts.append(o.name)
            o = o.parent
        return "/".join(reversed(parts))

    def label(self):
        return self.path or "(root)"

    def comp(self, type_name):
        for c in self.components:
            if c.type == type_name:
                return c
        return None

    def has(self, type_name):
        return self.comp(type_name) is not None

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()

    def find(self, path):
        if path in ("", "."):
            return self
        o = self
        for part in path.split("/"):
            o = next((c for c in o.children if c.name == part), None)
            if o is None:
                return None
        return o

    def active_in_hierarchy(self):
        o = self
        while o is not None:
            if not o.active:
                return False
            o = o.parent
        return True


class Loader:
    """Loads templates by resource path (cached JSON) and builds object trees."""

    def __init__(self):
        self.cache = {}
        self.problems = []

    def problem(self, text):
        self.problems.append(text)

    def read(self, path):
        if path in self.cache:
            return self.cache[path]
        try:
            f = kp.resource_file(path, ".json")
        except ValueError as e:
            self.cache[path] = None
            self.problem("%s: %s" % (path, e))
            return None
        try:
            with open(f, "r", encoding="utf-8") as fh:
                doc = json.load(fh)
        except OSError:
            doc = None
            self.problem("template %s: file %s is missing" % (path, os.path.relpath(f, kp.ROOT)))
        except ValueError as e:
            doc = None
            self.problem("template %s: not JSON: %s" % (path, e))
        self.cache[path] = doc
        return doc

    def load(self, path):
        """The built root object of a template, or None (problems recorded)."""
        doc = self.read(path)
        if doc is None:
            return None
        if not isinstance(doc, dict) or "scene" in doc:
            self.problem("template %s: not an object template" % path)
            return None
        return self.build(doc, path, None, 0, "")

    def build(self, node, file, parent, depth, parent_path):
        if not isinstance(node, dict):
            self.problem("%s: %s: expected an object" % (file, parent_path or "root"))
            return None
        name = node.get("name", "")
        path = name if not parent_path else parent_path + "/" + name
        where = "%s: %s" % (file, path or "(root)")
        known = {"name", "tag", "active", "transform", "components", "children", "template", "set"}
        for k in node:
            if k not in known:
                self.problem("%s: unknown key %r" % (where, k))
        if "template" in node:
            if depth >= MAX_NESTING:
                self.problem("%s: templates nested too deep (a template that contains itself?)" % where)
                return None
            inner = self.read(node["template"])
            if inner is None:
                self.problem("%s: template %s cannot be built" % (where, node["template"]))
                return None
            obj = self.build(inner, node["template"], parent, depth + 1, "")
            if obj is None:
                return None
            obj.template = node["template"]
            if "name" in node:
                obj.name = node["name"]
        else:
            if "set" in node:
                self.problem("%s: set is only allowed on a node with a template" % where)
            obj = Obj(name, file)
            obj.parent = parent
        if "tag" in node:
            obj.tag = node["tag"]
        if "active" in node:
            obj.active = bool(node["active"])
        if "transform" in node:
            t = node["transform"]
            for k in t:
                if k not in ("position", "rotation", "scale"):
                    self.problem("%s: transform.%s: unknown field" % (where, k))
            obj.position = self.vec(t.get("position", [0, 0, 0]), where, "position")
            obj.rotation = self.vec(t.get("rotation", [0, 0, 0]), where, "rotation")
            obj.scale = self.vec(t.get("scale", [1, 1, 1]), where, "scale")
        # References of components written on this node are relative to this file's root.
        if "template" in node:
            base = self.root_of(parent) if parent is not None else obj
        else:
            base = self.root_of(obj)
        for c in node.get("components", []):
            comp = self.component(c, where, base)
            if comp is not None:
                obj.components.append(comp)
        for s in node.get("set", []):
            self.apply_set(obj, s, where, parent)
        for ch in node.get("children", []):
            child = self.build(ch, file, obj, depth, path)
            if child is not None:
                obj.children.append(child)
        return obj

    @staticmethod
    def root_of(obj):
        while obj.parent is not None and obj.parent.source == obj.source:
            obj = obj.parent
        return obj

    def vec(self, v, where, what):
        if isinstance(v, list) and len(v) == 3 and all(isinstance(c, (int, float)) and not isinstance(c, bool) for c in v):
            return [float(c) for c in v]
        self.problem("%s: transform.%s: expected [x, y, z]" % (where, what))
        return [0.0, 0.0, 0.0] if what != "scale" else [1.0, 1.0, 1.0]

    def fields_ok(self, type_name, fields, where):
        desc = schema.COMPONENTS.get(type_name)
        if desc is None:
            self.problem("%s: unknown component %s" % (where, type_name))
            return False
        ok = True
        for k, v in fields.items():
            if k not in desc:
                self.problem("%s: %s.%s: unknown field" % (where, type_name, k))
                ok = False
            elif not schema.check_value(desc[k], v):
                self.problem("%s: %s.%s: %s is not a %s" % (where, type_name, k, json.dumps(v), schema.describe(desc[k])))
                ok = False
        return ok

    def component(self, c, where, base):
        if not isinstance(c, dict) or not isinstance(c.get("type"), str):
            self.problem("%s: a component needs a \"type\"" % where)
            return None
        fields = {k: v for k, v in c.items() if k not in ("type", "enabled")}
        if "enabled" in c and not isinstance(c["enabled"], bool):
            self.problem("%s: %s.enabled: expected true or false" % (where, c["type"]))
        if not self.fields_ok(c["type"], fields, where):
            return None
        return Comp(c["type"], c.get("enabled", True) is not False, fields, base)

    def apply_set(self, obj, s, where, outer_parent):
        if not isinstance(s, dict) or "type" not in s or not isinstance(s.get("fields"), dict):
            self.problem("%s: set entries need \"type\" and \"fields\" (and an optional \"path\")" % where)
            return
        target = obj.find(s.get("path", ""))
        comp = target.comp(s["type"]) if target is not None else None
        if comp is None:
            self.problem("%s: set: no %s on \"%s\"" % (where, s["type"], s.get("path", "")))
            return
        if not self.fields_ok(s["type"], s["fields"], where):
            return
        outer_base = self.root_of(outer_parent) if outer_parent is not None else obj
        for k, v in s["fields"].items():
            comp.fields[k] = v
            comp.ref_base[k] = outer_base


# --- transforms -----------------------------------------------------------------------

def local_matrix(obj, rotation=None, position=None):
    r = sh.euler_matrix(rotation if rotation is not None else obj.rotation)
    p = position if position is not None else obj.position
    s = obj.scale
    return [[r[i][0] * s[0], r[i][1] * s[1], r[i][2] * s[2], p[i]] for i in range(3)]


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) + (a[i][3] if j == 3 else 0.0) for j in range(4)]
            for i in range(3)]


IDENTITY = [[1.0, 0.0, 0.0, 0.0], [0.0, 1.0, 0.0, 0.0], [0.0, 0.0, 1.0, 0.0]]


def world_matrix(obj, pose=None):
    """World matrix; pose maps objects to local matrices that replace their own."""
    chain = []
    o = obj
    while o is not None:
        chain.append(o)
        o = o.parent
    m = IDENTITY
    for o in reversed(chain):
        lm = pose.get(o) if pose and o in pose else local_matrix(o)
        m = mul(m, lm)
    return m


def point(m, p):
    return tuple(m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3] for i in range(3))


def box_aabb(m, center, size):
    """World AABB of an oriented box (center, size in local units) under matrix m."""
    lo, hi = [math.inf] * 3, [-math.inf] * 3
    for sx in (-0.5, 0.5):
        for sy in (-0.5, 0.5):
            for sz in (-0.5, 0.5):
                p = point(m, (center[0] + sx * size[0], center[1] + sy * size[1], center[2] + sz * size[2]))
                for i in range(3):
                    lo[i] = min(lo[i], p[i])
                    hi[i] = max(hi[i], p[i])
    return lo, hi


def union(a, b):
    if a is None:
        return b
    if b is None:
        return a
    return [min(a[0][i], b[0][i]) for i in range(3)], [max(a[1][i], b[1][i]) for i in range(3)]


def overlap(a, b, eps=1e-6):
    return all(a[0][i] < b[1][i] - eps and b[0][i] < a[1][i] - eps for i in range(3))


class MeshInfo:
    """Bounds and submesh count of the meshes objects use, read from their glTF files."""

    def __init__(self):
        self.cache = {}

    def get(self, path):
        if path not in self.cache:
            info = None
            for ext in (".gltf",):
                try:
                    f = kp.resource_file(path, ext)
                except ValueError:
                    break
                if os.path.exists(f):
                    try:
                        doc = kp.load_json(f)
                        prims = doc["meshes"][0]["primitives"]
                        acc = doc["accessors"][prims[0]["attributes"]["POSITION"]]
                        info = {"min": acc["min"], "max": acc["max"], "submeshes": len(prims)}
                    except (OSError, ValueError, KeyError, IndexError, TypeError):
                        info = {"broken": True}
            self.cache[path] = info
        return self.cache[path]


def collider_aabb(obj, m):
    c = obj.comp("BoxCollider")
    if c is None:
        return None
    return box_aabb(m, c.get("center"), c.get("size"))


def mesh_aabb(obj, m, meshes):
    mf = obj.comp("MeshFilter")
    if mf is None or not isinstance(mf.get("mesh"), str):
        return None
    info = meshes.get(mf.get("mesh"))
    if not info or "min" not in info:
        return None
    lo, hi = info["min"], info["max"]
    return box_aabb(m, [(lo[i] + hi[i]) / 2 for i in range(3)], [hi[i] - lo[i] for i in range(3)])


def subtree_visual_aabb(obj, meshes, pose=None):
    box = None
    for o in obj.walk():
        box = union(box, mesh_aabb(o, world_matrix(o, pose), meshes))
    return box
