"""Where the level kit reads and writes, relative to the project root, and shared helpers."""

import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
KIT = os.path.join(ROOT, "tools", "levelkit")
ASSETS = os.path.join(ROOT, "assets")
PROPS_DIR = os.path.join(ASSETS, "Pomelix", "3DModels", "Props")
PREFABS_DIR = os.path.join(ASSETS, "Pomelix", "Prefabs")
LEVELS_DIR = os.path.join(PREFABS_DIR, "Levels")
LEVEL_CONFIGS = os.path.join(ASSETS, "Pomelix", "Config", "LevelConfigs.json")

PROPS_RES = "Pomelix/3DModels/Props"
PREFABS_RES = "Pomelix/Prefabs"
LEVELS_RES = "Pomelix/Prefabs/Levels"

# The fruit tools' glTF writer/reader and closed-mesh checks are shared, not copied.
sys.path.insert(0, os.path.join(ROOT, "tools", "fruitgen"))
sys.path.insert(1, os.path.join(ROOT, "tools", "shared"))


def resource_file(path, ext):
    """File of a resource path; refuses paths that would leave assets/."""
    if not path or path.startswith("/") or "\\" in path or ".." in path.split("/"):
        raise ValueError("bad resource path %r" % path)
    return os.path.join(ASSETS, *path.split("/")) + ext


def load_json(path):
    with open(path, "r", encoding="utf-8") as f:
        return json.load(f)


def num(v):
    """A float rounded for stable, readable output (ints stay ints)."""
    if isinstance(v, bool) or isinstance(v, int):
        return v
    r = round(float(v), 4)
    if r == 0:
        return 0
    return int(r) if r == int(r) and abs(r) < 1e9 else r


def clean(v):
    """Recursively round floats in lists and dicts."""
    if isinstance(v, dict):
        return {k: clean(x) for k, x in v.items()}
    if isinstance(v, (list, tuple)):
        return [clean(x) for x in v]
    if isinstance(v, float):
        return num(v)
    return v


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def dumps(value, width=110, indent=0, prefix=0):
    """JSON with short containers on one line: readable diffs without a line per number."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent + prefix <= width or not isinstance(value, (list, dict)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dumps(v, width, indent + 2) for v in value]
    else:
        items = [pad + json.dumps(k) + ": " + dumps(v, width, indent + 2, len(json.dumps(k)) + 2)
                 for k, v in value.items()]
    close = "]" if isinstance(value, list) else "}"
    return ("[" if close == "]" else "{") + "\n" + ",\n".join(items) + "\n" + " " * indent + close


def selftest_failure(reason, problems, expect):
    """A self-test row's failure, or None: expect None wants no problem, a text wants a problem naming it."""
    if expect is None and problems:
        return "%s: expected no problem, got: %s" % (reason, problems[0])
    if expect is not None and not any(expect in p for p in problems):
        return "%s: no problem mentions %r (got %s)" % (reason, expect, problems[:2])
    return None


def report_selftest(failures, cases):
    """Prints a selftest's failures and its verdict; the exit status."""
    for f in failures:
        print("selftest FAILED: %s" % f)
    print("selftest: %s (%d cases)" % ("ok" if not failures else "%d failure(s)" % len(failures), cases))
    return 1 if failures else 0
