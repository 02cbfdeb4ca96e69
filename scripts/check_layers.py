#!/usr/bin/env python3
"""Holds the game's folders to their layer order (docs/architecture.md).

    python3 scripts/check_layers.py --links BUILD/layers.txt   # check this tree
    python3 scripts/check_layers.py --selftest                 # the checks still catch what they must

BUILD/layers.txt is written by the top CMakeLists.txt: one line per layer, lowest first,
"folder|target|direct link libraries separated by commas". A folder's code may include only its own
folder, the engine and the layers before it; its library must link the game libraries of exactly
the layers it includes (none it does not include, none above it). The engine includes no game
folder. Exit status 1 lists every offending include (file:line) and link.
"""

import argparse
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inl")


class Layer:
    def __init__(self, folder, target, links):
        self.folder = folder    # "shell/boot"
        self.target = target    # "game_boot"
        self.links = links      # direct link libraries of the target


def read_layers(path):
    layers = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line:
                continue
            parts = line.split("|")
            if len(parts) != 3:
                raise ValueError("%s:%d: expected folder|target|links, got %r" % (path, number, line))
            folder, target, links = parts
            layers.append(Layer(folder, target, [l for l in links.split(",") if l]))
    return layers


def owner(path, folders):
    """The deepest folder of folders that holds path (a path relative to the root), or None."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def sources(root, folder, skip):
    """Source files under folder, relative to root, leaving out the sub-folders in skip."""
    base = os.path.join(root, folder)
    for dirpath, dirnames, filenames in os.walk(base):
        rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
        dirnames[:] = sorted(d for d in dirnames if (rel_dir + "/" + d) not in skip)
        for name in sorted(filenames):
            if name.endswith(SOURCE_ENDINGS):
                yield rel_dir + "/" + name


def check(root, layers):
    """Problems as text lines; empty when the tree keeps the order."""
    problems = []
    rank = {layer.folder: i for i, layer in enumerate(layers)}
    folders = list(rank) + ["engine"]
    by_target = {layer.target: layer for layer in layers}
    included = {layer.folder: set() for layer in layers}

    for source_folder in ["engine"] + [layer.folder for layer in layers]:
        # A sub-folder that is a layer of its own is checked as that layer.
        nested = {f for f in folders if f != source_folder and f.startswith(source_folder + "/")}
        for path in sources(root, source_folder, nested):
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                for number, text in enumerate(f, 1):
                    m = INCLUDE.match(text)
                    if not m:
                        continue
                    target = owner(m.group(1), folders)
                    where = "%s:%d: %s includes %s" % (path, number, source_folder, m.group(1))
                    if target is None:
                        top = m.group(1).split("/")[0]
                        if top in ("tests", "tools", "bench", "fuzz"):
                            problems.append(where + ": the game never includes " + top + "/")
                        continue  # a file next to the includer, or a third-party header
                    if target == source_folder or target == "engine":
                        continue
                    if source_folder == "engine":
                        problems.append(where + ": the engine includes no game folder")
                    elif rank[target] > rank[source_folder]:
                        problems.append(where + ": " + target + " is a layer above " + source_folder)
                    else:
                        included[source_folder].add(target)

    for layer in layers:
        linked = {by_target[l].folder for l in layer.links if l in by_target and l != layer.target}
        for folder in sorted(linked - included[layer.folder], key=rank.get):
            problems.append("%s (%s) links %s without including it" % (layer.folder, layer.target,
                                                                        by_target_of(layers, folder)))
        for folder in sorted(included[layer.folder] - linked, key=rank.get):
            problems.append("%s (%s) includes %s without linking %s" % (layer.folder, layer.target, folder,
                                                                         by_target_of(layers, folder)))
    return problems


def by_target_of(layers, folder):
    return next(layer.target for layer in layers if layer.folder == folder)


# [SECTION] self-test

def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def selftest():
    """Plants each fault in a small tree and expects exactly its report; a clean tree passes."""
    def tree(extra_files, links):
        root = tempfile.mkdtemp(prefix="layers_selftest_")
        files = {
            "engine/core/Log.h": "#pragma once\n#include <string>\n",
            "low/A.h": '#pragma once\n#include "engine/core/Log.h"\n',
            "low/A.cpp": '#include "low/A.h"\n',
            "mid/B.h": '#pragma once\n#include "low/A.h"\n',
            "mid/sub/C.h": '#pragma once\n#include "mid/B.h"\n',
            "top/D.cpp": '#include "mid/sub/C.h"\n#include "mid/B.h"\n',
        }
        files.update(extra_files)
        for path, text in files.items():
            write(root, path, text)
        layers = [Layer("low", "game_low", links.get("low", ["engine_core"])),
                  Layer("mid", "game_mid", links.get("mid", ["game_low"])),
                  Layer("mid/sub", "game_sub", links.get("mid/sub", ["game_mid"])),
                  Layer("top", "game_top", links.get("top", ["game_sub", "game_mid"]))]
        return root, layers

    cases = [
        ("a clean tree", {}, {}, []),
        ("an upward include", {"low/A.cpp": '#include "low/A.h"\n#include "top/D.h"\n'}, {},
         ["low/A.cpp:2: low includes top/D.h: top is a layer above low"]),
        ("a nested layer including the folder that holds it from below",
         {"mid/B.cpp": '#include "mid/sub/C.h"\n'}, {},
         ["mid/B.cpp:1: mid includes mid/sub/C.h: mid/sub is a layer above mid"]),
        ("the engine including the game", {"engine/core/Log.cpp": '#include "mid/B.h"\n'}, {},
         ["engine/core/Log.cpp:1: engine includes mid/B.h: the engine includes no game folder"]),
        ("a test header in game code", {"mid/E.cpp": '#include "tests/support/Fake.h"\n'}, {},
         ["mid/E.cpp:1: mid includes tests/support/Fake.h: the game never includes tests/"]),
        ("a link the code does not use", {}, {"top": ["game_sub", "game_mid", "game_low"]},
         ["top (game_top) links game_low without including it"]),
        ("an include without its link", {}, {"top": ["game_sub"]},
         ["top (game_top) includes mid without linking game_mid"]),
    ]
    failed = 0
    for why, files, links, expected in cases:
        root, layers = tree(files, links)
        got = check(root, layers)
        if got != expected:
            failed += 1
            print("selftest: %s: expected %s, got %s" % (why, expected, got))
    if failed:
        return 1
    print("selftest: %d cases caught as expected" % len(cases))
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--links", help="layers.txt written by CMake")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--selftest", action="store_true")
    args = parser.parse_args(argv)
    if args.selftest:
        return selftest()
    if not args.links:
        parser.error("--links is required")
    layers = read_layers(args.links)
    problems = check(os.path.abspath(args.root), layers)
    for p in problems:
        print(p)
    if problems:
        print("%d include(s) or link(s) against the layer order %s" % (len(problems),
                                                                       " -> ".join(l.folder for l in layers)))
        return 1
    print("layers kept: " + " -> ".join(l.folder for l in layers))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
