"""Minimal glTF 2.0 writer and reader (JSON with one embedded base64 buffer).

Layout written: one node, one mesh, one primitive per submesh. All primitives share the
vertex attributes (POSITION, NORMAL, TEXCOORD_0, COLOR_0 as float vec4) and each has its
own index accessor (u16 when the vertex count allows it, else u32).
"""

import base64
import json
import math
import struct

FLOAT = 5126
USHORT = 5123
UINT = 5125
ARRAY_BUFFER = 34962
ELEMENT_ARRAY_BUFFER = 34963
_DATA_PREFIX = "data:application/octet-stream;base64,"


def _pad4(b):
    return b + b"\0" * ((-len(b)) % 4)


def write_gltf(path, name, positions, normals, uvs, colors, submeshes, materials, extras=None,
               generator="Pomelix fruitgen"):
    """Write the mesh; submeshes is a list of triangle lists (indices into the vertex arrays)."""
    n = len(positions)
    blobs = []
    views = []
    accessors = []
    offset = 0

    def add_view(data, target):
        nonlocal offset
        data = _pad4(data)
        views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(data), "target": target})
        blobs.append(data)
        offset += len(data)
        return len(views) - 1

    def add_vec(values, width, with_bounds=False):
        flat = [c for v in values for c in v]
        view = add_view(struct.pack("<%df" % len(flat), *flat), ARRAY_BUFFER)
        acc = {"bufferView": view, "componentType": FLOAT, "count": len(values),
               "type": "VEC%d" % width}
        if with_bounds:
            # Bounds of the float32 values actually stored.
            stored = struct.unpack("<%df" % len(flat), struct.pack("<%df" % len(flat), *flat))
            acc["min"] = [min(stored[i::width]) for i in range(width)]
            acc["max"] = [max(stored[i::width]) for i in range(width)]
        accessors.append(acc)
        return len(accessors) - 1

    attrs = {
        "POSITION": add_vec(positions, 3, True),
        "NORMAL": add_vec(normals, 3),
        "TEXCOORD_0": add_vec(uvs, 2),
        "COLOR_0": add_vec(colors, 4),
    }
    ctype, fmt = (USHORT, "H") if n < 65536 else (UINT, "I")
    prims = []
    for k, tris in enumerate(submeshes):
        flat = [i for t in tris for i in t]
        view = add_view(struct.pack("<%d%s" % (len(flat), fmt), *flat), ELEMENT_ARRAY_BUFFER)
        accessors.append({"bufferView": view, "componentType": ctype, "count": len(flat), "type": "SCALAR",
                          "min": [min(flat)], "max": [max(flat)]})
        prims.append({"attributes": dict(attrs), "indices": len(accessors) - 1,
                      "material": min(k, len(materials) - 1), "mode": 4})
    buf = b"".join(blobs)
    doc = {
        "asset": {"version": "2.0", "generator": generator},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": name, "mesh": 0}],
        "meshes": [{"name": name, "primitives": prims}],
        "materials": materials,
        "buffers": [{"byteLength": len(buf), "uri": _DATA_PREFIX + base64.b64encode(buf).decode("ascii")}],
        "bufferViews": views,
        "accessors": accessors,
    }
    if extras:
        doc["meshes"][0]["extras"] = extras
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(doc, f, separators=(",", ":"), sort_keys=True)
        f.write("\n")


class GltfError(Exception):
    pass


def read_gltf(path):
    """Read back what write_gltf wrote: (attributes dict, list of triangle lists)."""
    with open(path, "r", encoding="utf-8") as f:
        doc = json.load(f)
    if doc.get("asset", {}).get("version") != "2.0":
        raise GltfError("%s: not glTF 2.0" % path)
    uri = doc["buffers"][0]["uri"]
    if not uri.startswith(_DATA_PREFIX):
        raise GltfError("%s: buffer is not embedded" % path)
    buf = base64.b64decode(uri[len(_DATA_PREFIX):])
    if len(buf) != doc["buffers"][0]["byteLength"]:
        raise GltfError("%s: buffer length mismatch" % path)
    widths = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}

    def read(idx):
        acc = doc["accessors"][idx]
        view = doc["bufferViews"][acc["bufferView"]]
        w = widths[acc["type"]]
        fmt = {FLOAT: "f", USHORT: "H", UINT: "I"}[acc["componentType"]]
        size = struct.calcsize(fmt)
        start = view["byteOffset"] + acc.get("byteOffset", 0)
        count = acc["count"] * w
        if start + count * size > view["byteOffset"] + view["byteLength"]:
            raise GltfError("%s: accessor %d overruns its buffer view" % (path, idx))
        vals = struct.unpack_from("<%d%s" % (count, fmt), buf, start)
        if w == 1:
            return list(vals)
        return [tuple(vals[i:i + w]) for i in range(0, count, w)]

    meshes = doc.get("meshes", [])
    if len(meshes) != 1:
        raise GltfError("%s: expected one mesh, found %d" % (path, len(meshes)))
    prims = meshes[0]["primitives"]
    attrs = {}
    for key in ("POSITION", "NORMAL", "TEXCOORD_0", "COLOR_0"):
        if key not in prims[0]["attributes"]:
            raise GltfError("%s: missing %s" % (path, key))
        attrs[key] = read(prims[0]["attributes"][key])
    pos_acc = doc["accessors"][prims[0]["attributes"]["POSITION"]]
    n = len(attrs["POSITION"])
    for key, vals in attrs.items():
        if len(vals) != n:
            raise GltfError("%s: %s has %d values for %d vertices" % (path, key, len(vals), n))
        for v in vals:
            if not all(math.isfinite(c) for c in v):
                raise GltfError("%s: non-finite %s value" % (path, key))
    for i in range(3):
        lo = min(p[i] for p in attrs["POSITION"])
        hi = max(p[i] for p in attrs["POSITION"])
        if abs(lo - pos_acc["min"][i]) > 1e-6 or abs(hi - pos_acc["max"][i]) > 1e-6:
            raise GltfError("%s: POSITION min/max do not match the data" % path)
    subs = []
    for p in prims:
        if p.get("mode", 4) != 4:
            raise GltfError("%s: primitive is not a triangle list" % path)
        if any(p["attributes"].get(k) != prims[0]["attributes"].get(k) for k in attrs):
            raise GltfError("%s: primitives do not share vertex attributes" % path)
        idx = read(p["indices"])
        if len(idx) % 3:
            raise GltfError("%s: index count not a multiple of 3" % path)
        if idx and (min(idx) < 0 or max(idx) >= n):
            raise GltfError("%s: index out of range" % path)
        subs.append([tuple(idx[i:i + 3]) for i in range(0, len(idx), 3)])
    return attrs, subs, doc
