#!/usr/bin/env python3
"""Summary of scripts/soak.sh (build/soak/): levels played, sanitizer outcome, resident memory per
level and its growth from level 20 on. Exits 1 when a run is incomplete or memory keeps growing.
With --readme FILE, rewrites the part of FILE between <!-- soak:begin --> and <!-- soak:end -->."""

import argparse
import json
import os
import re
import sys
import time

BEGIN = "<!-- soak:begin -->"
END = "<!-- soak:end -->"
FROM_LEVEL = 20
# Memory counts as flat when the fitted growth of the second half stays under this per 100 levels.
FLAT_KB_PER_100_LEVELS = 1024


def events(path):
    out = []
    if os.path.exists(path):
        for line in open(path):
            line = line.strip()
            if line:
                try:
                    out.append(json.loads(line))
                except json.JSONDecodeError:
                    pass
    return out


def slope(points):
    n = len(points)
    if n < 2:
        return 0.0
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    den = sum((x - mx) ** 2 for x, _ in points)
    return sum((x - mx) * (y - my) for x, y in points) / den if den else 0.0


def summarise(out, kind, levels):
    ev = events(os.path.join(out, kind + ".jsonl"))
    played = [e for e in ev if e["event"] == "level"]
    end = next((e for e in ev if e["event"] == "end"), None)
    code, seconds = open(os.path.join(out, kind + ".exit")).read().split()
    log = open(os.path.join(out, kind + ".log"), errors="replace").read()
    reports = len(re.findall(r"ERROR: (?:Address|Leak)Sanitizer|runtime error:", log))
    rss = [(e["played"], e["rssKb"]) for e in played]
    tail = [(x, y) for x, y in rss if x >= FROM_LEVEL]
    # A cache or the allocator may take memory once, late (the first replays after the last level):
    # a step, not a growth. Growth is judged over the second half, after every path ran twice.
    judged_from = max(FROM_LEVEL, levels // 2)
    late = [(x, y) for x, y in rss if x >= judged_from]
    at = dict(rss)
    s = {
        "kind": kind, "exit": int(code), "seconds": int(seconds), "played": len(played),
        "won": sum(e["outcome"] == "won" for e in played), "complete": end is not None and len(played) == levels,
        "reports": reports, "errors": sum(1 for l in log.splitlines() if l.startswith("E ")),
        "rssFrom": at.get(FROM_LEVEL), "rssLast": rss[-1][1] if rss else None, "lastLevel": rss[-1][0] if rss else None,
        "rssMax": max((y for _, y in rss), default=None), "peakKb": end["peakKb"] if end else None,
        "slopeKbPer100": slope(tail) * 100 if tail else None,
        "lateSlopeKbPer100": slope(late) * 100 if len(late) > 1 else None, "judgedFrom": judged_from,
    }
    s["flat"] = s["lateSlopeKbPer100"] is not None and s["lateSlopeKbPer100"] < FLAT_KB_PER_100_LEVELS
    return s


def mb(kb):
    return "-" if kb is None else f"{kb / 1024:.1f} MB"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("levels", type=int)
    ap.add_argument("--readme")
    args = ap.parse_args()
    rows, ok = [], True
    for kind in ("sanitize", "release"):
        s = summarise(args.out, kind, args.levels)
        label = "ASan + LSan + UBSan" if kind == "sanitize" else "Release"
        growth = "-" if s["rssFrom"] is None else f"{(s['rssLast'] - s['rssFrom']) / 1024:+.1f} MB"
        rows.append([label, f"{s['played']}/{args.levels} ({s['won']} won)", f"exit {s['exit']}, {s['seconds']} s",
                     str(s["reports"]), str(s["errors"]), mb(s["rssFrom"]), mb(s["rssLast"]), growth,
                     "-" if s["slopeKbPer100"] is None else f"{s['slopeKbPer100']:+.0f} kB",
                     "-" if s["lateSlopeKbPer100"] is None else f"{s['lateSlopeKbPer100']:+.0f} kB", mb(s["peakKb"])])
        judged_from = s["judgedFrom"]
        ok &= s["complete"] and s["exit"] == 0 and s["reports"] == 0
        # Under ASan freed memory waits in quarantine before reuse, so only Release judges flatness.
        if kind == "release":
            ok &= s["flat"]
    header = ["build", "levels played", "run", "sanitizer reports", "E lines", f"RSS at level {FROM_LEVEL}",
              f"RSS at level {args.levels}", "growth", f"fitted growth per 100 levels from {FROM_LEVEL}",
              f"the same from {judged_from}", "peak RSS"]
    md = [f"Soak of {time.strftime('%Y-%m-%d', time.gmtime())}: `scripts/soak.sh` "
          f"(flat means a fitted growth of the Release run under {FLAT_KB_PER_100_LEVELS} kB per 100 levels from level "
          f"{judged_from} on; the growth from level {FROM_LEVEL} is shown beside it)."
          f" Result: **{'pass' if ok else 'FAIL'}**.", "",
          "| " + " | ".join(header) + " |", "|" + "|".join("---" for _ in header) + "|"]
    md += ["| " + " | ".join(r) + " |" for r in rows]
    print("\n".join(md))
    if args.readme:
        text = open(args.readme).read()
        if BEGIN not in text or END not in text:
            sys.exit(f"{args.readme}: the markers {BEGIN} and {END} are missing")
        head, rest = text.split(BEGIN, 1)
        _, tail = rest.split(END, 1)
        open(args.readme, "w").write(head + BEGIN + "\n" + "\n".join(md) + "\n" + END + tail)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
