#!/usr/bin/env python3
"""Plays every shipped level with the game's autoplay bot from a fresh start and tabulates it.

    python3 tools/levelkit/botrun.py                    # table on stdout; exit 1 unless every level is won first time
    python3 tools/levelkit/botrun.py --markdown         # the table as Markdown (docs/levels.md)
    python3 tools/levelkit/botrun.py --seed 7 --bin build/release/app/pomelix --keep DIR
    python3 tools/levelkit/botrun.py --each             # every level on its own, from a record at that level
    python3 tools/levelkit/botrun.py --start-level 21 --skin 7   # start from a stored record: level 21, skin 7

Runs `pomelix --headless --autoplay` with a fresh data folder and a script that dumps the game
state every few frames, then reads per level from the dumps and the log: won at the first try,
the side cuts and cuts from below (with where they happened), the width and height left at the
finish as a share of the start, the seconds from the start swipe to the finish and the diamonds.
"""

import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import kitpaths as kp  # noqa: E402

DUMP_EVERY = 0.05       # seconds of game time between state dumps
SECONDS_PER_LEVEL = 60  # frame budget per level: play, result screen, chest room, an interstitial, scene load


def arg(argv, name, default):
    return argv[argv.index(name) + 1] if name in argv and argv.index(name) + 1 < len(argv) else default


def level_count():
    return len(kp.load_json(kp.LEVEL_CONFIGS))


PLAYER_KEY = "pomelix_player_key"   # the stored player record (PlayerMan)


def prepare_record(binary, data, level=None, skin=None):
    """A data folder whose stored player record starts at `level` with skin `skin` (owned).

    The game makes the store on a short first run; the record is then written into it the way
    the game stores it (the key-value table), with only the fields that differ from a new player."""
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    subprocess.run([binary, "--headless", "--frames", "2", "--data-dir", data, "--assets", kp.ASSETS],
                   env=env, capture_output=True, check=False)
    record = {"level": level or 1, "currentSkinId": skin or 1, "skinMap": {"1": True},
              "skinTimeMap": {}, "keyCollectedMap": {}, "itemMap": {}}
    if skin:
        record["skinMap"][str(skin)] = True
    db = sqlite3.connect(os.path.join(data, "prefs.db"))
    try:
        db.execute("INSERT OR REPLACE INTO kv (key, value) VALUES (?, ?)", (PLAYER_KEY, json.dumps(record)))
        db.commit()
    finally:
        db.close()


def run_bot(binary, seed, levels, keep=None, start=None, skin=None, seconds=None):
    """The dumps (parsed) and the log of one run from a fresh data folder (or a prepared record)."""
    work = keep or tempfile.mkdtemp(prefix="pomelix-botrun-")
    os.makedirs(work, exist_ok=True)
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    if start or skin:
        prepare_record(binary, data, start, skin)
    frames = int((seconds if seconds is not None else levels * SECONDS_PER_LEVEL) * 60)
    script = os.path.join(work, "dumps.jsonl")
    with open(script, "w", encoding="utf-8") as f:
        t = DUMP_EVERY
        while t < frames / 60.0:
            f.write('{"at": %.3f, "dump": true}\n' % t)
            t += DUMP_EVERY
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    cmd = [binary, "--headless", "--autoplay", "--seed", str(seed), "--data-dir", data, "--assets", kp.ASSETS,
           "--frames", str(frames), "--script", script]
    proc = subprocess.run(cmd, env=env, capture_output=True, text=True)
    if keep is not None:
        kp.write_text(os.path.join(work, "out.txt"), proc.stdout)
        kp.write_text(os.path.join(work, "err.txt"), proc.stderr)
    states = []
    for line in proc.stdout.splitlines():
        if line.startswith("STATE "):
            try:
                states.append(json.loads(line[6:]))
            except ValueError:
                pass
    if keep is None:
        shutil.rmtree(work, ignore_errors=True)
    return proc.returncode, states, proc.stderr


def tabulate(states, log, levels, first=1):
    """One row per level id: the first attempt, as the dumps and the log show it."""
    rows = {}
    for lid in range(first, levels + 1):
        rows[lid] = {"id": lid, "won": False, "side": 0, "below": 0, "width": None, "height": None,
                     "seconds": None, "diamonds": None, "cuts": [], "attempts": 0}
    attempt = {}   # level id -> frame of the attempt being followed
    prev = None
    for s in states:
        lv = s.get("level") or {}
        lid, step, body = lv.get("id"), s.get("gameStep"), s.get("body")
        if lid not in rows or body is None:
            prev = None
            continue
        r = rows[lid]
        if prev is None or prev.get("level", {}).get("id") != lid or (prev.get("gameStep") in ("End", "Win") and step == "TapToStart"):
            r["attempts"] += 1
            if r["attempts"] == 1:
                r["w0"], r["h0"] = body["size"][0], body["size"][1]
                attempt[lid] = s
        first = r["attempts"] == 1
        if first and prev is not None and prev.get("level", {}).get("id") == lid and step == "Start":
            pw = prev["body"]["size"][0]
            w = body["size"][0]
            z = body["center"][2]
            if s.get("sliceBottomCount", 0) > prev.get("sliceBottomCount", 0):
                r["below"] += 1
                r["cuts"].append("below z %.0f" % z)
            if w < pw - 1e-3:
                r["side"] += 1
                r["cuts"].append("side z %.0f -%.2f" % (z, pw - w))
        if first and step == "Start" and "t0" not in r:
            r["t0"] = s.get("time", 0)
        if first and step in ("Start", "Win") and "finished" not in r:
            # The last dump of the run may come before the finish: keep the latest.
            r["width"] = body["size"][0] / r["w0"]
            r["height"] = body["size"][1] / r["h0"]
            r["seconds"] = s.get("time", 0) - r.get("t0", 0)
            if step == "Win":
                r["finished"] = True
        prev = s
    won_before = set()
    for line in log.splitlines():
        # The bot's verdict on each attempt decides; the dumps give the shape and the time.
        words = line.split()
        if len(words) > 4 and words[1] == "autoplay:" and words[2] == "level":
            lid = int(words[3])
            if lid not in rows:
                continue
            r = rows[lid]
            if words[4] == "won,":
                if lid not in won_before and "lost" not in r:
                    r["won"] = True
                    r["diamonds"] = int(words[-1])
                won_before.add(lid)
            elif words[4] == "lost,":
                r.setdefault("lost", line[2:])
    for r in rows.values():
        if not r["won"]:
            r["width"] = r["height"] = r["seconds"] = None
    return [rows[k] for k in sorted(rows)]


def fmt(v, pattern):
    return "-" if v is None else pattern % v


def print_rows(rows, md):
    if md:
        print("| Level | Won | Side cuts | Cuts from below | Width left | Height left | Seconds | Diamonds |")
        print("|---|---|---|---|---|---|---|---|")
    for r in rows:
        won = "yes" if r["won"] else "NO"
        if md:
            print("| %d | %s | %d | %d | %s | %s | %s | %s |" % (
                r["id"], won, r["side"], r["below"], fmt(r["width"] and 100 * r["width"], "%.0f %%"),
                fmt(r["height"] and 100 * r["height"], "%.0f %%"), fmt(r["seconds"], "%.1f"), fmt(r["diamonds"], "%d")))
        else:
            print("Level%-3d %-3s side %d below %d width %-6s height %-6s %5s s  diamonds %-3s %s" % (
                r["id"], won, r["side"], r["below"], fmt(r["width"] and 100 * r["width"], "%.0f%%"),
                fmt(r["height"] and 100 * r["height"], "%.0f%%"), fmt(r["seconds"], "%.1f"), fmt(r["diamonds"], "%d"),
                "; ".join(r["cuts"]) + ("  " + r["lost"] if "lost" in r else "")))


def main(argv):
    binary = arg(argv, "--bin", os.path.join(kp.ROOT, "build", "release", "app", "pomelix"))
    seed = int(arg(argv, "--seed", "1"))
    keep = arg(argv, "--keep", None)
    start = int(arg(argv, "--start-level", "0")) or None
    skin = int(arg(argv, "--skin", "0")) or None
    if not os.path.exists(binary):
        print("botrun: no game binary at %s (build it, or pass --bin)" % binary)
        return 2
    levels = level_count()
    md = "--markdown" in argv
    if "--each" in argv:
        # Each level alone: a bot that loses one level does not hide how it does on the next.
        rows, code = [], 0
        for lid in range(1, levels + 1):
            c, states, log = run_bot(binary, seed, lid, None, lid, skin, seconds=SECONDS_PER_LEVEL)
            code = code or c
            rows.append(tabulate(states, log, lid, lid)[0])
    else:
        code, states, log = run_bot(binary, seed, levels, keep, start, skin)
        rows = tabulate(states, log, levels, start or 1)
    print_rows(rows, md)
    failed = [r["id"] for r in rows if not r["won"]]
    if not md:
        print("botrun: seed %d, %d levels, exit %d: %s" % (seed, len(rows), code,
              "every level won at the first try" if not failed else "not won at the first try: %s" % failed))
    return 0 if not failed and code == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
