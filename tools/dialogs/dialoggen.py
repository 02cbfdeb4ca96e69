#!/usr/bin/env python3
"""Writes every dialog template, the templates they are made of and the title menu scene, the
terms their captions use, and the table of all of them:

    python3 tools/dialogs/dialoggen.py           # write every file
    python3 tools/dialogs/dialoggen.py --check   # write nothing; exit 1 when a file on disk differs

The layouts are in rewards.py and panels.py, each listing its files in ROWS (ui.Row: resource
path, root component, kind, layout); the building blocks are in ui.py. TABLE, all the rows, is
also written to tools/dialogs/dialogs.json, which the dialog tests (tests/screens) and the
screenshot tool (dialog_shots) read, so a new row is built, checked and drawn without naming it
anywhere else. Deterministic: the same sources give the same bytes.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import panels  # noqa: E402
import rewards  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TABLE_FILE = "tools/dialogs/dialogs.json"
TERMS_FILE = "assets/Localization/Terms.json"


# The one list of what is generated, in the order the screenshot tool draws it.
TABLE = rewards.ROWS + panels.ROWS


def dump(data):
    return json.dumps(data, indent=1, ensure_ascii=False) + "\n"


def table_json():
    return dump([{"name": r.resource.split("/")[-1], "template": ("Scenes/" if r.kind == "scene" else "") + r.resource,
                  "component": r.component, "kind": r.kind} for r in TABLE])


def terms_json(original):
    """The term table with the layouts' terms merged in, keys sorted."""
    table = json.loads(original)
    for key, (english, chinese) in panels.TERMS.items():
        table["terms"][key] = {"English": english, "Chinese": chinese}
    table["terms"] = dict(sorted(table["terms"].items()))
    body = json.dumps(table, indent=1, ensure_ascii=False)
    return body + "\n" if original.endswith("\n") else body


def outputs():
    """Every file the generator owns: path relative to the root -> its text."""
    out = {r.path(): dump(r.layout()) for r in TABLE}
    out[TABLE_FILE] = table_json()
    with open(os.path.join(ROOT, TERMS_FILE), encoding="utf-8") as f:
        out[TERMS_FILE] = terms_json(f.read())
    return out


def main(argv):
    check = "--check" in argv
    stale = []
    files = outputs()
    for path, body in sorted(files.items()):
        full = os.path.join(ROOT, path)
        if check:
            try:
                with open(full, encoding="utf-8") as f:
                    same = f.read() == body
            except OSError:
                same = False
            if not same:
                stale.append(path)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(body)
    if stale:
        print("out of date (run tools/dialogs/dialoggen.py):", *stale, sep="\n  ")
        return 1
    print(("checked " if check else "wrote ") + str(len(files)) + " files")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
