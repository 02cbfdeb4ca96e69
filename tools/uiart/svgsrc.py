"""SVG sources: loading, recolouring, shared definitions and the checks every source must pass."""

import re
import subprocess

import pngio


class SourceError(Exception):
    pass


_COLOR_ATTR = re.compile(r'\b(fill|stroke|stop-color|flood-color|lighting-color|color)\s*(=\s*"|:\s*)([^";]*)')
_HEX = re.compile(r"#[0-9A-Fa-f]{6}\b")
_SIZE = re.compile(r"<svg\b[^>]*?\bwidth=\"(\d+)\"[^>]*?\bheight=\"(\d+)\"", re.S)
_VIEWBOX = re.compile(r"<svg\b[^>]*?\bviewBox=\"([^\"]+)\"", re.S)
_HREF = re.compile(r'\b(?:xlink:)?href\s*=\s*"([^"]*)"')
_ID = re.compile(r'\bid="([^"]+)"')
_URL = re.compile(r"url\(#([^)]+)\)")
# Text would depend on the fonts of the machine; pictures must come from this file alone.
_FORBIDDEN = ("<text", "<tspan", "<textPath", "<image", "<foreignObject", "<script", "@import", "<style")


class Palette:
    """Named colours: families with the same tone slots, plus neutrals."""

    def __init__(self, style):
        self.slots = style["slots"]
        self.families = {}
        self.by_hex = {}
        for fam, tones in style["families"].items():
            if sorted(tones) != sorted(self.slots):
                raise SourceError("style.json: family %s must have exactly the slots %s" % (fam, ", ".join(self.slots)))
            self.families[fam] = {slot: tones[slot].upper() for slot in self.slots}
            for slot, hexv in self.families[fam].items():
                self._add(hexv, "%s.%s" % (fam, slot))
        self.neutrals = {k: v.upper() for k, v in style["neutrals"].items()}
        for name, hexv in self.neutrals.items():
            self._add(hexv, name)

    def _add(self, hexv, name):
        if not _HEX.fullmatch(hexv):
            raise SourceError("style.json: %s is not #RRGGBB: %s" % (name, hexv))
        if hexv in self.by_hex:
            raise SourceError("style.json: %s and %s are the same colour %s" % (self.by_hex[hexv], name, hexv))
        self.by_hex[hexv] = name

    def recolor(self, text, mapping, where):
        """Replaces every tone of family A by the same tone of family B, for each A: B in mapping."""
        table = {}
        for src, dst in mapping.items():
            if src not in self.families or dst not in self.families:
                raise SourceError("%s: recolor %s -> %s names an unknown family" % (where, src, dst))
            for slot in self.slots:
                table[self.families[src][slot]] = self.families[dst][slot]
        return _HEX.sub(lambda m: table.get(m.group(0).upper(), m.group(0)), text)


def load_common(path):
    """Inner text of the <defs> element of the shared definitions file."""
    with open(path, encoding="utf-8") as f:
        text = re.sub(r"<!--.*?-->", "", f.read(), flags=re.S)
    m = re.search(r"<defs>(.*)</defs>", text, re.S)
    if not m:
        raise SourceError("%s: needs one <defs> element" % path)
    return m.group(1)


def prepare(text, where, palette, common_defs, recolor=None):
    """Checked SVG text ready for rasterising, and its (width, height) in pixels."""
    for bad in _FORBIDDEN:
        if bad in text:
            raise SourceError("%s: %s is not allowed in sources (draw shapes instead)" % (where, bad))
    for href in _HREF.findall(text):
        if not href.startswith("#"):
            raise SourceError("%s: reference %r leaves the file; only #id references are allowed" % (where, href))
    if recolor:
        text = palette.recolor(text, recolor, where)
    size = _SIZE.search(text)
    if not size:
        raise SourceError("%s: the <svg> element needs integer width and height (pixels at 1x)" % where)
    w, h = int(size.group(1)), int(size.group(2))
    vb = _VIEWBOX.search(text)
    if not vb or [float(v) for v in vb.group(1).replace(",", " ").split()] != [0, 0, w, h]:
        raise SourceError("%s: viewBox must be \"0 0 %d %d\" so one unit is one pixel" % (where, w, h))
    for attr, _sep, value in _COLOR_ATTR.findall(text):
        value = value.strip()
        if value in ("none", "currentColor", "inherit") or value.startswith("url(#"):
            continue
        if not _HEX.fullmatch(value) or value.upper() not in palette.by_hex:
            raise SourceError("%s: %s %r is not a palette colour (see style.json)" % (where, attr, value))
    if "</defs>" in text or "<defs>" in text or "<defs/>" in text:
        text = text.replace("<defs/>", "<defs></defs>")
        text = text.replace("<defs>", "<defs>" + common_defs, 1)
    else:
        text = re.sub(r"(<svg\b[^>]*>)", lambda m: m.group(1) + "<defs>" + common_defs + "</defs>", text, count=1)
    ids = _ID.findall(text)
    dup = sorted({i for i in ids if ids.count(i) > 1})
    if dup:
        raise SourceError("%s: ids defined twice (also check the shared defs): %s" % (where, ", ".join(dup)))
    missing = sorted(set(_URL.findall(text)) | {h[1:] for h in _HREF.findall(text)})
    missing = [i for i in missing if i not in ids]
    if missing:
        raise SourceError("%s: references to undefined ids: %s" % (where, ", ".join(missing)))
    return text, (w, h)


def rasterise(text, size, where):
    """Renders prepared SVG text at its own size: (width, height, RGBA bytearray)."""
    try:
        done = subprocess.run(["rsvg-convert", "-f", "png"], input=text.encode("utf-8"), capture_output=True,
                              timeout=120, check=False)
    except FileNotFoundError as e:
        raise SourceError("rsvg-convert is missing (Debian package librsvg2-bin): %s" % e)
    if done.returncode != 0:
        raise SourceError("%s: rsvg-convert failed: %s" % (where, done.stderr.decode("utf-8", "replace").strip()))
    w, h, px = pngio.decode_png(done.stdout, where)
    if (w, h) != tuple(size):
        raise SourceError("%s: rendered %dx%d, expected %dx%d" % (where, w, h, size[0], size[1]))
    return w, h, px
