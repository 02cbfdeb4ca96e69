"""Proves the checks reject what they are meant to reject: each case breaks one thing in a
small valid atlas (or source) and expects the fault to be named."""

import json
import os
import shutil
import tempfile

import imageops
import packer
import pngio
import svgsrc
import uiart

PALETTE = {"slots": ["hi", "light", "base", "dark", "deep"],
           "families": {"green": {"hi": "#E2FFB0", "light": "#A9EC4C", "base": "#6CCB1F", "dark": "#409812", "deep": "#256A0C"},
                        "red": {"hi": "#FFC2C6", "light": "#FF7A86", "base": "#F23A52", "dark": "#C41E40", "deep": "#8A1232"}},
           "neutrals": {"white": "#FFFFFF"}}
GOOD_SVG = ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="8" viewBox="0 0 16 8">'
            '<defs/><rect x="1" y="1" width="14" height="6" fill="#6CCB1F"/></svg>')


def _solid(w, h, rgba):
    return w, h, bytearray(bytes(rgba) * (w * h))


def _write(folder, table, png):
    atlas_path = os.path.join(folder, "T.atlas")
    png_path = os.path.join(folder, "T.png")
    with open(atlas_path, "w", encoding="utf-8") as f:
        f.write(table if isinstance(table, str) else json.dumps(table))
    with open(png_path, "wb") as f:
        f.write(png)
    return atlas_path, png_path


def _base():
    images = {"a": _solid(20, 10, (255, 0, 0, 255)), "b": _solid(8, 30, (0, 255, 0, 255)),
              "c": _solid(12, 12, (0, 0, 255, 128))}
    jobs = [{"name": n, "border": [2, 2, 2, 2] if n == "a" else None, "pivot": None} for n in sorted(images)]
    png, text, frames = uiart.build_atlas({"name": "T", "texture": "T"}, jobs, images)
    return images, png, json.loads(text), frames


def atlas_cases():
    """(reason, change to the table or image, fault text expected)."""
    def frame(key, value, name="a"):
        def change(table, png):
            table["frames"][name][key] = value
            return table, png
        return change

    def outside(table, png):
        table["frames"]["a"]["x"] = table["size"][0] - 5
        return table, png

    def overlap(table, png):
        table["frames"]["b"]["x"] = table["frames"]["a"]["x"] + 1
        table["frames"]["b"]["y"] = table["frames"]["a"]["y"] + 1
        return table, png

    def duplicate(table, png):
        text = json.dumps(table)
        first = '"a": ' + json.dumps(table["frames"]["a"])
        return text.replace(first, first + ", " + first, 1), png

    def oversize(table, png):
        w, h, _ = pngio.decode_png(png)
        table["size"] = [uiart.MAX_ATLAS + 4, h]
        return table, pngio.encode_png(uiart.MAX_ATLAS + 4, h, bytes((uiart.MAX_ATLAS + 4) * h * 4))

    def wrong_size(table, png):
        table["size"] = [table["size"][0] + 1, table["size"][1]]
        return table, png

    def dropped(table, png):
        del table["frames"]["c"]
        return table, png

    def repainted(table, png):
        w, h, px = pngio.decode_png(png)
        f = table["frames"]["b"]
        i = (f["y"] * w + f["x"]) * 4
        px[i] ^= 0xFF
        return table, pngio.encode_png(w, h, px)

    def texture(table, png):
        table["texture"] = "Other"
        return table, png

    return [
        ("a frame that runs off the right edge of the image", outside, "outside"),
        ("left + right border as wide as the frame leaves no middle", frame("border", [10, 2, 10, 2]), "not smaller"),
        ("top + bottom border taller than the frame", frame("border", [2, 6, 2, 6]), "not smaller"),
        ("a negative border", frame("border", [-1, 2, 2, 2]), "border must be"),
        ("a frame given twice in the table", duplicate, "appears twice"),
        ("two frames on top of each other", overlap, "closer than"),
        ("an image over the size limit", oversize, "over the"),
        ("a size field that does not match the image", wrong_size, "does not match"),
        ("a sprite that is not in the table", dropped, "missing frames"),
        ("a frame whose pixels are not the sprite's", repainted, "differ"),
        ("a pivot outside 0..1", frame("pivot", [0.5, 1.5]), "pivot"),
        ("fractional coordinates", frame("x", 1.5), "whole-number"),
        ("the wrong texture path", texture, "texture is"),
    ]


def source_cases():
    """(reason, SVG text, fault text expected)."""
    return [
        ("text depends on the machine's fonts", GOOD_SVG.replace("<defs/>", "<defs/><text>x</text>"), "<text"),
        ("a picture loaded from another file", GOOD_SVG.replace("<defs/>", '<defs/><use href="other.svg#a"/>'), "leaves the file"),
        ("a colour outside the palette", GOOD_SVG.replace("#6CCB1F", "#123456"), "not a palette colour"),
        ("a named colour", GOOD_SVG.replace('fill="#6CCB1F"', 'fill="red"'), "not a palette colour"),
        ("a colour hidden in a style attribute", GOOD_SVG.replace('fill="#6CCB1F"', 'style="fill:#123456"'), "not a palette colour"),
        ("a viewBox that scales the drawing", GOOD_SVG.replace('viewBox="0 0 16 8"', 'viewBox="0 0 32 16"'), "viewBox"),
        ("no pixel size on the root element", GOOD_SVG.replace('width="16" height="8" ', ""), "integer width"),
        ("a reference to an id that is not defined", GOOD_SVG.replace('fill="#6CCB1F"', 'fill="url(#nope)"'), "undefined ids"),
    ]


def run():
    failures = 0
    tmp = tempfile.mkdtemp(prefix="uiart-selftest-")
    try:
        images, png, table, _ = _base()
        names = sorted(images)
        atlas_path, png_path = _write(tmp, table, png)
        faults = uiart.validate_files(atlas_path, png_path, "T", names, images)
        if faults:
            print("FAIL a valid atlas is refused: %s" % "; ".join(faults))
            failures += 1
        for reason, change, expected in atlas_cases():
            t, p = change(json.loads(json.dumps(table)), png)
            atlas_path, png_path = _write(tmp, t, p)
            faults = uiart.validate_files(atlas_path, png_path, "T", names, images)
            if not any(expected in f for f in faults):
                print("FAIL %s: expected a fault with %r, got %s" % (reason, expected, faults or "none"))
                failures += 1
            else:
                print("ok   refused: %s" % reason)
    finally:
        shutil.rmtree(tmp)

    palette = svgsrc.Palette(PALETTE)
    try:
        svgsrc.prepare(GOOD_SVG, "good", palette, "")
    except svgsrc.SourceError as e:
        print("FAIL a valid source is refused: %s" % e)
        failures += 1
    for reason, text, expected in source_cases():
        try:
            svgsrc.prepare(text, "case", palette, "")
            print("FAIL %s: accepted" % reason)
            failures += 1
        except svgsrc.SourceError as e:
            if expected in str(e):
                print("ok   refused: %s" % reason)
            else:
                print("FAIL %s: expected %r in %r" % (reason, expected, str(e)))
                failures += 1
    recoloured = palette.recolor(GOOD_SVG, {"green": "red"}, "case")
    if "#F23A52" not in recoloured or "#6CCB1F" in recoloured:
        print("FAIL recolour did not swap the green base tone for the red one")
        failures += 1
    else:
        print("ok   recolour swaps one family's tones for another's")

    # Pixel checks on synthetic sprites.
    w, h = 40, 20
    ramp = bytearray()
    for y in range(h):
        for x in range(w):
            ramp += bytes((x * 6, 0, 0, 255))
    pixel_cases = [
        ("a gradient across the middle columns of a sideways-stretched sprite",
         imageops.slice_faults(w, h, ramp, [8, 4, 8, 4], "x"), True),
        ("a sprite uniform along its stretch", imageops.slice_faults(*_solid(w, h, (9, 9, 9, 255)), [8, 4, 8, 4], "xy"), False),
        ("art that reaches the canvas edge", imageops.edge_alpha(*_solid(8, 8, (0, 0, 0, 255))) > uiart.MAX_EDGE_ALPHA, True),
    ]
    for reason, result, expect_fault in pixel_cases:
        if bool(result) != expect_fault:
            print("FAIL %s: %s" % (reason, "not caught" if expect_fault else "refused"))
            failures += 1
        else:
            print("ok   %s %s" % ("catches" if expect_fault else "accepts", reason))
    # A transparent pixel next to a red one takes its colour, so filtering shows no dark fringe.
    _, _, px = _solid(3, 1, (0, 0, 0, 0))
    px[0:4] = bytes((255, 0, 0, 255))
    imageops.bleed(3, 1, px, passes=1)
    if tuple(px[4:8]) != (255, 0, 0, 0) or tuple(px[8:12]) != (0, 0, 0, 0):
        print("FAIL bleed: got %s" % list(px))
        failures += 1
    else:
        print("ok   bleed gives an edge's colour to its transparent neighbour only")
    try:
        packer.pack_smallest([("big", 3000, 10)], uiart.MAX_ATLAS)
        print("FAIL the packer accepted a sprite wider than the atlas limit")
        failures += 1
    except ValueError:
        print("ok   the packer refuses sprites that do not fit")
    print("%s: %d failure(s)" % ("FAIL" if failures else "ok", failures))
    return 1 if failures else 0
