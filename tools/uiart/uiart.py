#!/usr/bin/env python3
"""Builds the UI sprite atlases from SVG sources.

Run from the project root:  python3 tools/uiart/uiart.py [--atlas NAME] [--check] [--sprites DIR]
                                                         [--mock DIR] [--selftest]
Reads tools/uiart/sprites.json (atlases and their sprites), tools/uiart/images.json (pictures
outside the atlases: the app icon), tools/uiart/style.json (palette), tools/uiart/svg/common.svg
(shared definitions) and tools/uiart/svg/<atlas>/*.svg; writes, per atlas, <out>.png and
<out>.atlas (frame table), and each image's PNG. Every source is checked before it is drawn and
every atlas is read back from disk and checked after it is written; any fault stops the run
with exit status 1. --check rebuilds in memory and fails when the files on disk differ.
"""

import argparse
import json
import os
import re
import sys
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(HERE, "..", "shared"))

import imageops  # noqa: E402
import packer  # noqa: E402
import pngio  # noqa: E402
import svgsrc  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
SPRITES = os.path.join(HERE, "sprites.json")
IMAGES = os.path.join(HERE, "images.json")
STYLE = os.path.join(HERE, "style.json")
SVG_DIR = os.path.join(HERE, "svg")
COMMON = os.path.join(SVG_DIR, "common.svg")

MAX_ATLAS = 2048          # pixels, each side
PADDING = 2               # pixels of extruded edge around every frame
MAX_EDGE_ALPHA = 8        # 0..255 on a sprite's outer ring unless it is sliced or marked "bleed"
NAME = re.compile(r"[a-z][a-z0-9_]*\Z")
WORKERS = 6


class BuildError(Exception):
    pass


# --- sources ----------------------------------------------------------------------------

def load_json(path):
    def no_duplicates(pairs):
        seen = {}
        for k, v in pairs:
            if k in seen:
                raise BuildError("%s: key %r appears twice" % (os.path.relpath(path, ROOT), k))
            seen[k] = v
        return seen
    with open(path, encoding="utf-8") as f:
        return json.load(f, object_pairs_hook=no_duplicates)


def sprite_jobs(atlas, palette, common):
    """Checked source text and settings of every sprite of an atlas."""
    jobs = []
    seen = set()
    for spec in atlas["sprites"]:
        name = spec.get("name", "")
        if not NAME.match(name):
            raise BuildError("atlas %s: bad sprite name %r (lower case, digits, _)" % (atlas["name"], name))
        if name in seen:
            raise BuildError("atlas %s: sprite %s listed twice" % (atlas["name"], name))
        seen.add(name)
        unknown = set(spec) - {"name", "svg", "border", "pivot", "recolor", "stretch", "bleed", "note"}
        if unknown:
            raise BuildError("atlas %s: sprite %s: unknown keys %s" % (atlas["name"], name, ", ".join(sorted(unknown))))
        rel = os.path.normpath(os.path.join(atlas["svg"], spec.get("svg", name + ".svg")))
        path = os.path.join(SVG_DIR, rel)
        if rel.startswith("..") or os.path.isabs(rel):
            raise BuildError("%s: svg %r is outside tools/uiart/svg" % (name, spec.get("svg")))
        where = "%s (%s)" % (name, os.path.join("tools/uiart/svg", rel))
        if not os.path.isfile(path):
            raise BuildError("%s: source file missing" % where)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        text, size = svgsrc.prepare(text, where, palette, common, spec.get("recolor"))
        w, h = size
        if not (1 <= w <= MAX_ATLAS - 2 * PADDING and 1 <= h <= MAX_ATLAS - 2 * PADDING):
            raise BuildError("%s: size %dx%d does not fit an atlas" % (where, w, h))
        border = spec.get("border")
        if border is not None:
            if (not isinstance(border, list) or len(border) != 4 or
                    not all(isinstance(b, int) and b >= 0 for b in border)):
                raise BuildError("%s: border must be [left, bottom, right, top] whole pixels >= 0" % where)
            if border[0] + border[2] >= w or border[1] + border[3] >= h:
                raise BuildError("%s: border %s leaves no middle in %dx%d" % (where, border, w, h))
        pivot = spec.get("pivot")
        if pivot is not None and (not isinstance(pivot, list) or len(pivot) != 2 or
                                  not all(isinstance(p, (int, float)) and 0 <= p <= 1 for p in pivot)):
            raise BuildError("%s: pivot must be [x, y] within 0..1" % where)
        stretch = spec.get("stretch", "xy")
        if stretch not in ("x", "y", "xy"):
            raise BuildError("%s: stretch must be x, y or xy" % where)
        jobs.append({"name": name, "where": where, "text": text, "size": size, "border": border, "pivot": pivot,
                     "stretch": stretch, "bleed": bool(spec.get("bleed"))})
    return jobs


def render_job(job):
    """Rasterises one sprite and checks it; runs in a worker process."""
    w, h, px = svgsrc.rasterise(job["text"], job["size"], job["where"])
    faults = []
    if imageops.coverage(px) == 0:
        faults.append("draws nothing")
    if job["border"]:
        faults += imageops.slice_faults(w, h, px, job["border"], job["stretch"])
    elif not job["bleed"]:
        edge = imageops.edge_alpha(w, h, px)
        if edge > MAX_EDGE_ALPHA:
            faults.append("art touches the edge of its %dx%d canvas (alpha %d): it would be cut off" % (w, h, edge))
    imageops.bleed(w, h, px)
    return job["name"], w, h, bytes(px), faults


def render_all(jobs):
    with ProcessPoolExecutor(max_workers=WORKERS) as pool:
        results = list(pool.map(render_job, jobs))
    faults = ["%s: %s" % (job["where"], f) for job, r in zip(jobs, results) for f in r[4]]
    if faults:
        raise BuildError("\n".join(faults))
    return {r[0]: (r[1], r[2], bytearray(r[3])) for r in results}


# --- atlas ------------------------------------------------------------------------------

def build_atlas(atlas, jobs, images):
    """(png bytes, atlas text, frames) for the sprites of one atlas."""
    cells = [(j["name"], images[j["name"]][0] + 2 * PADDING, images[j["name"]][1] + 2 * PADDING) for j in jobs]
    try:
        width, height, spots = packer.pack_smallest(cells, MAX_ATLAS)
    except ValueError as e:
        raise BuildError("atlas %s: %s" % (atlas["name"], e))
    canvas = bytearray(width * height * 4)
    frames = {}
    for j in jobs:
        name = j["name"]
        w, h, px = images[name]
        cx, cy = spots[name]
        x, y = cx + PADDING, cy + PADDING
        imageops.blit_extruded(canvas, width, px, w, h, x, y, PADDING)
        frame = {"x": x, "y": y, "w": w, "h": h}
        if j["border"]:
            frame["border"] = list(j["border"])
        if j["pivot"]:
            frame["pivot"] = [round(float(p), 4) for p in j["pivot"]]
        frames[name] = frame
    png = pngio.encode_png(width, height, canvas)
    return png, atlas_text(atlas["texture"], width, height, frames), frames


def atlas_text(texture, width, height, frames):
    lines = ['{', '  "texture": %s,' % json.dumps(texture), '  "size": [%d, %d],' % (width, height), '  "frames": {']
    names = sorted(frames)
    for i, name in enumerate(names):
        lines.append("    %s: %s%s" % (json.dumps(name), json.dumps(frames[name]), "," if i + 1 < len(names) else ""))
    lines += ["  }", "}", ""]
    return "\n".join(lines)


def validate_files(atlas_path, png_path, texture, expected_names=None, images=None):
    """Faults of an atlas as stored on disk: frame table, image, and (given) the sprites' pixels."""
    faults = []
    try:
        table = load_json(atlas_path)
    except (OSError, ValueError, BuildError) as e:
        return ["%s: unreadable frame table: %s" % (atlas_path, e)]
    try:
        tw, th, px = pngio.read_png(png_path)
    except (OSError, pngio.PngError, Exception) as e:  # zlib and struct errors too
        return ["%s: unreadable image: %s" % (png_path, e)]
    if table.get("texture") != texture:
        faults.append("texture is %r, expected %r" % (table.get("texture"), texture))
    if table.get("size") != [tw, th]:
        faults.append("size %s does not match the %dx%d image" % (table.get("size"), tw, th))
    if tw > MAX_ATLAS or th > MAX_ATLAS:
        faults.append("image %dx%d is over the %dx%d limit" % (tw, th, MAX_ATLAS, MAX_ATLAS))
    frames = table.get("frames")
    if not isinstance(frames, dict) or not frames:
        return faults + ["no frames"]
    rects = []
    for name, f in frames.items():
        keys = ("x", "y", "w", "h")
        if not isinstance(f, dict) or not all(isinstance(f.get(k), int) for k in keys):
            faults.append("%s: needs whole-number x, y, w, h" % name)
            continue
        x, y, w, h = (f[k] for k in keys)
        if w <= 0 or h <= 0 or x < 0 or y < 0 or x + w > tw or y + h > th:
            faults.append("%s: rectangle %d,%d %dx%d is outside the %dx%d image" % (name, x, y, w, h, tw, th))
            continue
        b = f.get("border")
        if b is not None:
            if not isinstance(b, list) or len(b) != 4 or not all(isinstance(v, int) and v >= 0 for v in b):
                faults.append("%s: border must be four whole numbers >= 0" % name)
            elif b[0] + b[2] >= w or b[1] + b[3] >= h:
                faults.append("%s: border %s is not smaller than the %dx%d frame" % (name, b, w, h))
        p = f.get("pivot")
        if p is not None and (not isinstance(p, list) or len(p) != 2 or
                              not all(isinstance(v, (int, float)) and 0 <= v <= 1 for v in p)):
            faults.append("%s: pivot must be two numbers within 0..1" % name)
        rects.append((name, x, y, w, h))
    rects.sort(key=lambda r: (r[2], r[1]))
    for i, a in enumerate(rects):
        for b in rects[i + 1:]:
            if b[2] >= a[2] + a[4] + 2 * PADDING:
                break
            if (a[1] < b[1] + b[3] + 2 * PADDING and b[1] < a[1] + a[3] + 2 * PADDING and
                    a[2] < b[2] + b[4] + 2 * PADDING and b[2] < a[2] + a[4] + 2 * PADDING):
                faults.append("%s and %s are closer than %d pixels" % (a[0], b[0], 2 * PADDING))
    if expected_names is not None:
        missing = sorted(set(expected_names) - set(frames))
        extra = sorted(set(frames) - set(expected_names))
        if missing:
            faults.append("missing frames: %s" % ", ".join(missing))
        if extra:
            faults.append("frames not in sprites.json: %s" % ", ".join(extra))
    if images is not None:
        for name, x, y, w, h in rects:
            if name in images and imageops.crop(px, tw, x, y, w, h) != images[name][2]:
                faults.append("%s: pixels in the image differ from the rendered sprite" % name)
    return faults


# --- standalone images ------------------------------------------------------------------

def build_image(spec, palette, common):
    """(png bytes, faults) of one picture of images.json."""
    name = spec.get("name", "")
    unknown = set(spec) - {"name", "svg", "out", "size", "note"}
    if not NAME.match(name) or unknown:
        raise BuildError("images.json: bad image %r%s" % (name, " (unknown keys %s)" % ", ".join(sorted(unknown)) if unknown else ""))
    rel = os.path.normpath(spec.get("svg", ""))
    if rel.startswith("..") or os.path.isabs(rel) or not os.path.isfile(os.path.join(SVG_DIR, rel)):
        raise BuildError("image %s: svg %r is not a file under tools/uiart/svg" % (name, spec.get("svg")))
    where = "%s (%s)" % (name, os.path.join("tools/uiart/svg", rel))
    with open(os.path.join(SVG_DIR, rel), encoding="utf-8") as f:
        text, size = svgsrc.prepare(f.read(), where, palette, common)
    if list(size) != spec.get("size"):
        raise BuildError("%s: the SVG is %dx%d, images.json says %s" % (where, size[0], size[1], spec.get("size")))
    w, h, px = svgsrc.rasterise(text, size, where)
    faults = []
    if imageops.coverage(px) == 0:
        faults.append("%s: draws nothing" % where)
    edge = imageops.edge_alpha(w, h, px)
    if edge > MAX_EDGE_ALPHA:
        faults.append("%s: art touches the edge of its %dx%d canvas (alpha %d)" % (where, w, h, edge))
    return pngio.encode_png(w, h, px), faults


def run_images(args, palette, common):
    status = 0
    for spec in load_json(IMAGES)["images"]:
        png, faults = build_image(spec, palette, common)
        path = os.path.join(ROOT, spec["out"])
        rel = os.path.relpath(path, ROOT)
        if args.check:
            try:
                with open(path, "rb") as f:
                    if f.read() != png:
                        faults.append("%s is out of date: run the tool" % rel)
            except OSError:
                faults.append("%s is missing" % rel)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(png)
        try:
            w, h, _ = pngio.read_png(path)
            if [w, h] != spec["size"]:
                faults.append("%s is %dx%d, expected %s" % (rel, w, h, spec["size"]))
        except (OSError, pngio.PngError) as e:
            faults.append("%s: unreadable: %s" % (rel, e))
        if faults:
            status = 1
            for fault in faults:
                print("FAIL %s: %s" % (rel, fault))
        else:
            print("ok   %s: %dx%d" % (rel, spec["size"][0], spec["size"][1]))
    return status


# --- driver -----------------------------------------------------------------------------

def out_paths(atlas):
    base = os.path.join(ROOT, atlas["out"])
    return base + ".png", base + ".atlas"


def selected(config, names):
    atlases = config["atlases"]
    if names:
        unknown = set(names) - {a["name"] for a in atlases}
        if unknown:
            raise BuildError("unknown atlas: %s" % ", ".join(sorted(unknown)))
        atlases = [a for a in atlases if a["name"] in names]
    return atlases


def run(args):
    config = load_json(SPRITES)
    palette = svgsrc.Palette(load_json(STYLE))
    common = svgsrc.load_common(COMMON)
    status = 0
    for atlas in selected(config, args.atlas):
        jobs = sprite_jobs(atlas, palette, common)
        images = render_all(jobs)
        png, text, frames = build_atlas(atlas, jobs, images)
        png_path, atlas_path = out_paths(atlas)
        rel = os.path.relpath(atlas_path, ROOT)
        if args.sprites:
            folder = os.path.join(args.sprites, atlas["name"].replace("/", "_"))
            os.makedirs(folder, exist_ok=True)
            for name, (w, h, px) in images.items():
                pngio.write_png(os.path.join(folder, name + ".png"), w, h, px)
        if args.check:
            faults = []
            for path, data in ((png_path, png), (atlas_path, text.encode("utf-8"))):
                try:
                    with open(path, "rb") as f:
                        if f.read() != data:
                            faults.append("%s is out of date: run the tool" % os.path.relpath(path, ROOT))
                except OSError:
                    faults.append("%s is missing" % os.path.relpath(path, ROOT))
        else:
            os.makedirs(os.path.dirname(png_path), exist_ok=True)
            with open(png_path, "wb") as f:
                f.write(png)
            with open(atlas_path, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
            faults = []
        faults += validate_files(atlas_path, png_path, atlas["texture"], [j["name"] for j in jobs], images)
        w, h, _ = pngio.decode_png(png, png_path)
        used = sum(f["w"] * f["h"] for f in frames.values())
        if faults:
            status = 1
            for fault in faults:
                print("FAIL %s: %s" % (rel, fault))
        else:
            print("ok   %s: %d sprites, %dx%d, %.0f%% used" % (rel, len(frames), w, h, 100.0 * used / (w * h)))
    if not args.atlas:
        status = run_images(args, palette, common) or status
    return status


def list_sprites(config):
    """Markdown table of every sprite as built: the sprite list of docs/ui-art.md."""
    for atlas in config["atlases"]:
        table = load_json(out_paths(atlas)[1])
        notes = {s["name"]: s for s in atlas["sprites"]}
        print("\n### %s (%s.png, %dx%d)\n" % (atlas["name"], atlas["out"], table["size"][0], table["size"][1]))
        print("| sprite | size | border (l, b, r, t) | use |")
        print("|---|---|---|---|")
        for spec in atlas["sprites"]:
            f = table["frames"][spec["name"]]
            extra = []
            if spec.get("stretch") and spec.get("border"):
                extra.append("stretch %s" % spec["stretch"])
            if "pivot" in f:
                extra.append("pivot %s" % f["pivot"])
            if spec.get("note"):
                extra.insert(0, spec["note"])
            if spec.get("recolor"):
                extra.append("%s recoloured %s" % (spec.get("svg"), ", ".join("%s->%s" % kv for kv in spec["recolor"].items())))
            print("| %s | %dx%d | %s | %s |" % (spec["name"], f["w"], f["h"], ", ".join(map(str, f["border"])) if "border" in f else "",
                                             "; ".join(extra)))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--atlas", nargs="+", help="build only these atlases (by name, e.g. UI Pomelix/UI)")
    parser.add_argument("--check", action="store_true", help="rebuild in memory, compare with the files on disk")
    parser.add_argument("--sprites", metavar="DIR", help="also write every rendered sprite to DIR (for looking)")
    parser.add_argument("--mock", metavar="DIR", help="compose mock screens from the atlases on disk into DIR")
    parser.add_argument("--selftest", action="store_true", help="prove the checks reject broken atlases")
    parser.add_argument("--list", action="store_true", help="print the sprites on disk as a Markdown table")
    args = parser.parse_args()
    try:
        if args.selftest:
            import selftest
            return selftest.run()
        if args.list:
            return list_sprites(load_json(SPRITES))
        if args.mock:
            import mock
            return mock.run(args.mock, load_json(SPRITES))
        return run(args)
    except (BuildError, svgsrc.SourceError, pngio.PngError) as e:
        print("FAIL %s" % e)
        return 1


if __name__ == "__main__":
    sys.exit(main())
