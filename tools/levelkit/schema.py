"""The level kit's view of the game: the component types, their fields, kinds and start values,
and the tags levels may use, read from schema.json, which the built game writes from its own
registrations (`pomelix --dump-components tools/levelkit/schema.json`; scripts/content.sh runs it
and its --check fails when the file is stale). Below them, the few facts about levels that are
not registrations (markers, track sizes), kept here by hand.

A component declares in C++ what the checks need to know about it: `Traits{.motion = ...}` (how
it moves its object), `Traits{.areaTrigger = true}` (its trigger may overlap others), and
`TriggerTags` / `CollisionTags2D` (the tags it reads). Field kinds are the engine codecs' own:
bool, int, float, string, vec2, vec3, vec4, rotation, color, enum (with "values"), list (with
"item"), ref (an object path), asset, sprite, call, calls; "any" is not checked here (the game's
loader checks it when the content tests instantiate every template).
"""

import contextlib
import json
import os

SCHEMA_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "schema.json")


def _load(path):
    try:
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        return doc["components"], doc["tags"]
    except (OSError, ValueError, KeyError, TypeError) as e:
        raise SystemExit("%s is unreadable (%s): regenerate it with scripts/content.sh schema" % (path, e))


_TYPES, _TAG_READERS = _load(SCHEMA_FILE)

# Component name -> {field: kind}, and -> {field: start value} where the kind has a JSON form.
COMPONENTS = {}
DEFAULTS = {}
# Components that move their object while the level runs, and those of them that sweep through
# space (the others turn in place); components whose trigger is an area that may overlap others.
MOVERS = ()
SWEEPERS = ()
AREA_TRIGGERS = ()


def _index():
    global MOVERS, SWEEPERS, AREA_TRIGGERS
    COMPONENTS.clear()
    DEFAULTS.clear()
    for name, t in _TYPES.items():
        COMPONENTS[name] = {f: {k: v for k, v in d.items() if k != "default"} for f, d in t["fields"].items()}
        DEFAULTS[name] = {f: d["default"] for f, d in t["fields"].items() if "default" in d}
    MOVERS = tuple(sorted(n for n, t in _TYPES.items() if t.get("motion", "none") != "none"))
    SWEEPERS = tuple(sorted(n for n, t in _TYPES.items() if t.get("motion") == "sweeps"))
    AREA_TRIGGERS = tuple(sorted(n for n, t in _TYPES.items() if t.get("areaTrigger")))


_index()


@contextlib.contextmanager
def extra_components(types):
    """Adds component types (as schema.json describes them) for the duration, for the selftests."""
    saved = dict(_TYPES)
    _TYPES.update(types)
    _index()
    try:
        yield
    finally:
        _TYPES.clear()
        _TYPES.update(saved)
        _index()


# Every object without a tag carries the engine's default one.
TAGS = ("Untagged",) + tuple(sorted(_TAG_READERS))

# Tags that only 2D contacts read (a stone breaks falling rocks); the body never meets them.
TAGS_2D = tuple(sorted(t for t, readers in _TAG_READERS.items() if "trigger" not in readers))

# Markers the level component finds on the direct children of the level root.
MARKERS = ("PomelixKey", "PomelixMagnet", "PomelixChestBox", "HoleComponent")

TRACK_HALF_WIDTH = 1.9   # the body's edges stay within +-1.9 of the centre line
SIDE_REACH = 3.2         # side obstacles may hang in from up to +-3.2 (a long hammer's head at rest)
MAX_HOLES = 10           # the ground shader's hole arrays
HOLE_RADIUS = 0.65       # the ground opens this far around each hole
BODY_ZONE_TOP = 1.6      # nothing above this can touch the body (the tallest skin is 1.5)


def check_value(kind, value):
    """True when a JSON value is one the game's field codec of that kind accepts."""
    num = lambda v: isinstance(v, (int, float)) and not isinstance(v, bool)
    k = kind.get("kind", "any")
    if k == "bool":
        return isinstance(value, int)  # true, false, or a whole number (0 is false) as some tools write
    if k == "int":
        return num(value) and float(value).is_integer()
    if k == "float":
        return num(value)
    if k == "string":
        return isinstance(value, str)
    if k in ("vec2", "vec3", "vec4", "rotation"):
        n = 3 if k == "rotation" else int(k[3])
        return isinstance(value, list) and len(value) == n and all(num(v) for v in value)
    if k == "color":
        if isinstance(value, str):
            return len(value) in (7, 9) and value[0] == "#" and all(c in "0123456789abcdefABCDEF" for c in value[1:])
        return isinstance(value, list) and len(value) in (3, 4) and all(num(v) for v in value)
    if k == "enum":
        values = kind.get("values", {})
        return (isinstance(value, str) and value in values) or (
            isinstance(value, int) and not isinstance(value, bool) and value in values.values())
    if k == "list":
        return isinstance(value, list) and all(check_value(kind.get("item", {}), v) for v in value)
    if k in ("ref", "asset", "sprite"):
        return value is None or isinstance(value, str)
    if k == "call":
        return isinstance(value, dict) and isinstance(value.get("method"), str)
    if k == "calls":
        return all(check_value({"kind": "call"}, v) for v in (value if isinstance(value, list) else [value]))
    return True


def refs_in(kind, value):
    """The object paths a field's value names (a ref, or a list of them)."""
    k = kind.get("kind") if kind else None
    if k == "ref":
        return [value] if isinstance(value, str) else []
    if k == "list" and kind.get("item", {}).get("kind") == "ref" and isinstance(value, list):
        return [v for v in value if isinstance(v, str)]
    return []


def describe(kind):
    """A kind as a reader would say it, for messages."""
    k = kind.get("kind", "any")
    if k == "list":
        return "list of " + describe(kind.get("item", {}))
    if k == "enum":
        return "one of " + ", ".join(sorted(kind.get("values", {})))
    return k
