#!/usr/bin/env python3
"""Turns the raw results of scripts/bench.sh (build/bench/) into the figures: prints them; with
--page FILE rewrites the part of FILE between <!-- performance:begin --> and <!-- performance:end -->
with every table (docs/performance.md), and with --summary FILE the part between
<!-- performance-summary:begin --> and <!-- performance-summary:end --> with the machine line and
the budgets (README.md). --readme FILE is the older name of --summary."""

import argparse
import glob
import json
import os
import re
import statistics
import sys

BEGIN = "<!-- performance:begin -->"
END = "<!-- performance:end -->"
SUMMARY_BEGIN = "<!-- performance-summary:begin -->"
SUMMARY_END = "<!-- performance-summary:end -->"


def rewrite(path, begin, end, parts, what):
    """Replaces the text between the markers of path with the Markdown parts."""
    text = open(path).read()
    if begin not in text or end not in text:
        sys.exit(f"{path}: the markers {begin} and {end} are missing")
    head, rest = text.split(begin, 1)
    _, tail = rest.split(end, 1)
    open(path, "w").write(head + begin + "\n" + "\n\n".join(parts) + "\n" + end + tail)
    print(f"\n{path}: {what} rewritten")


def events(path):
    if not os.path.exists(path):
        return []
    out = []
    for line in open(path):
        line = line.strip()
        if line:
            out.append(json.loads(line))
    return out


def time_v(path):
    """Fields of a /usr/bin/time -v report."""
    fields = {}
    if os.path.exists(path):
        for line in open(path):
            if ": " in line:
                key, value = line.split(": ", 1)
                fields[key.strip()] = value.strip()
    return fields


def micro(results, name):
    path = os.path.join(results, "micro", name + ".json")
    if not os.path.exists(path):
        return {}
    data = json.load(open(path))
    return {b["name"]: b for b in data.get("benchmarks", [])}


def fmt(value, decimals=2, unit=""):
    if value is None:
        return "-"
    return f"{value:.{decimals}f}{unit}"


def to_us(bench):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[bench.get("time_unit", "ns")]
    return bench["real_time"] * scale


def md_table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "|".join("---" for _ in header) + "|"]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


def text_table(header, rows):
    widths = [max(len(str(x)) for x in col) for col in zip(header, *rows)] if rows else [len(h) for h in header]
    line = lambda r: "  ".join(str(c).ljust(w) for c, w in zip(r, widths))
    return "\n".join([line(header), line(["-" * w for w in widths])] + [line(r) for r in rows])


def startup(results):
    out = {}
    for kind in ("first", "returning"):
        fromExec, fromMain = [], []
        for path in sorted(glob.glob(os.path.join(results, "startup", kind + "-*.jsonl"))):
            t0 = float(open(path[: -len(".jsonl")] + ".t0").read().strip())
            for e in events(path):
                if e["event"] == "interactive":
                    fromExec.append(e["epochUs"] / 1000.0 - t0 * 1000.0)
                    fromMain.append(e["sinceMainMs"])
        if fromExec:
            out[kind] = {"n": len(fromExec), "exec_median": statistics.median(fromExec), "exec_max": max(fromExec),
                         "main_median": statistics.median(fromMain)}
    return out


def session(results, name):
    ev = events(os.path.join(results, name + ".jsonl"))
    levels = [e for e in ev if e["event"] == "level"]
    reloads = [e["ms"] for e in ev if e["event"] == "reload"]
    end = next((e for e in ev if e["event"] == "end"), None)
    t = time_v(os.path.join(results, name + ".time"))
    peak = int(t["Maximum resident set size (kbytes)"]) if "Maximum resident set size (kbytes)" in t else None
    colliders = {}
    outcomes = {"won": 0, "lost": 0}
    for e in levels:
        colliders[e["level"]] = e["colliders"]
        outcomes[e["outcome"]] += 1
    return {"levels": levels, "reloads": reloads, "end": end, "peakKb": peak, "colliders": colliders,
            "outcomes": outcomes, "wall": t.get("Elapsed (wall clock) time (h:mm:ss or m:ss)")}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("results")
    ap.add_argument("--page", help="the performance page: every table")
    ap.add_argument("--summary", "--readme", help="the README: the machine line and the budgets")
    args = ap.parse_args()
    r = args.results
    env = json.load(open(os.path.join(r, "env.json")))
    md, txt = [], []

    def section(title, header, rows, note=None):
        txt.append("\n" + title + "\n" + text_table(header, rows))
        md.append(f"**{title}**" + (f" {note}" if note else "") + "\n\n" + md_table(header, rows))

    machine = (f"Measured {env['date']} at {env['commit']} on {env['cpu']}, {env['cores']} cores "
               f"(load average {env['loadBefore']:.1f} before, {env.get('loadAfter', 0):.1f} after), "
               f"store files on {env['disk']}.")
    md.append(machine)
    txt.append(machine)

    # --- budgets
    s = session(r, "session")
    st = startup(r)
    slicer = micro(r, "bench_slicer")
    gameplay = micro(r, "bench_gameplay")
    save = micro(r, "bench_save")
    rows = []
    cut = [(to_us(b), n) for n, b in slicer.items() if n.startswith("ours/sphere_2000/") and not b.get("error_occurred")]
    if cut:
        worst = max(cut)
        rows.append(["cut of a 2 000-triangle body into both capped pieces", "< 0.1 ms",
                     f"{worst[0] / 1000:.3f} ms (worst plane: {worst[1].split('/')[-1]})", "`bench_slicer`"])
    end = s["end"]
    if end and s["colliders"]:
        busiest = max(s["colliders"], key=lambda k: s["colliders"][k])
        pooled = end["byLevel"].get(str(busiest), {}).get("frameMs")
        if pooled:
            rows.append([f"game logic + physics per frame, busiest level ({busiest}, {s['colliders'][busiest]} colliders), "
                         f"headless, bot's time excluded", "p99 < 2 ms",
                         f"p50 {pooled['p50']:.3f} / p99 {pooled['p99']:.3f} / max {pooled['max']:.2f} ms "
                         f"({pooled['n']} frames)", "session"])
    b = gameplay.get("BM_BusiestLevelFrame/iterations:5")
    if b:
        rows.append([f"the same in process (`BM_BusiestLevelFrame`, level {int(b['level'])})", "p99 < 2 ms",
                     f"p50 {b['p50_ms']:.3f} / p99 {b['p99_ms']:.3f} / max {b['max_ms']:.2f} ms", "`bench_gameplay`"])
    for kind, label in (("first", "first start (new data folder)"), ("returning", "returning player")):
        if kind in st:
            x = st[kind]
            rows.append([f"start to first interactive frame, headless, {label}", "< 100 ms",
                         f"median {x['exec_median']:.1f} ms, max {x['exec_max']:.1f} ms from exec; "
                         f"median {x['main_median']:.1f} ms from main() ({x['n']} runs)", "start-up"])
    if s["reloads"]:
        rl = s["reloads"]
        rows.append(["scene reload between levels, headless (load request to the new level's first frame)",
                     "< 100 ms", f"median {statistics.median(rl):.1f} ms, max {max(rl):.1f} ms ({len(rl)} reloads)",
                     "session"])
    if s["peakKb"]:
        rows.append([f"peak resident memory, {len(s['levels'])}-level session, headless", "< 200 MB",
                     f"{s['peakKb'] / 1024:.1f} MB", "session"])
    o = session(r, "offscreen")
    if o["peakKb"]:
        rows.append([f"peak resident memory, offscreen renderer (one level, llvmpipe)", "< 200 MB",
                     f"{o['peakKb'] / 1024:.1f} MB", "offscreen"])
    w = save.get("BM_PlayerRecordWrite/real_time")
    if w:
        rows.append([f"save: the player record write ({int(w['record_bytes'])} bytes, committed and synced)", "-",
                     f"median {w['median_us'] / 1000:.2f} ms, p99 {w['p99_us'] / 1000:.2f} ms, "
                     f"max {w['max_us'] / 1000:.2f} ms", "`bench_save`"])
    section("Budgets", ["what", "budget", "measured", "source"], rows)
    summary = list(md)

    # --- session per level
    if end:
        rows = []
        for lv in sorted(end["byLevel"], key=int):
            x = end["byLevel"][lv]
            f, bot = x["frameMs"], x["botMs"]
            if not f:
                continue
            rows.append([lv, s["colliders"].get(int(lv), "-"), x["plays"], f["n"], fmt(f["p50"], 3), fmt(f["p99"], 3),
                         fmt(f["max"], 2), fmt(bot["p50"], 3) if bot else "-"])
        section(f"Headless session: {len(s['levels'])} levels with the bot ({s['outcomes']['won']} won, "
                f"{s['outcomes']['lost']} lost), running frames by level, ms",
                ["level", "colliders", "plays", "frames", "p50", "p99", "max", "bot p50"], rows,
                note="(levels past the last shipped one replay it)")

    # --- offscreen
    if o["end"]:
        rows = []
        for lv, x in o["end"]["byLevel"].items():
            f, rd = x["frameMs"], x["renderMs"]
            if f:
                rows.append([lv, f["n"], fmt(f["p50"], 1), fmt(f["p99"], 1), fmt(f["max"], 1), fmt(rd["p50"], 1),
                             fmt(rd["p99"], 1), fmt(f["p50"] - rd["p50"], 3)])
        reload = f"{o['reloads'][0]:.1f} ms" if o["reloads"] else "-"
        section("Offscreen renderer (720x1280), the busiest level played by the bot, ms",
                ["level", "frames", "frame p50", "frame p99", "frame max", "render p50", "render p99",
                 "p50 without render"], rows, note=f"(scene reload into it: {reload})")

    # --- slicer
    if slicer:
        bodies = []
        for n in slicer:
            parts = n.split("/")
            if parts[0] == "ours" and parts[1] not in bodies:
                bodies.append(parts[1])
        planes = ["generic", "near_edge", "through_vertices"]
        rows = []
        for body in bodies:
            def cell(prefix, plane, decimals):
                bb = slicer.get(f"{prefix}/{body}/{plane}")
                if bb is None:
                    return "-"
                return "threw" if bb.get("error_occurred") else fmt(to_us(bb), decimals)
            tris = slicer.get(f"ours/{body}/generic", {}).get("tris")
            closed = all(slicer.get(f"ours/{body}/{p}", {}).get("closed") == 1 for p in planes)
            rows.append([body, int(tris) if tris else "-"] + [cell("ours", p, 1) for p in planes] +
                        [cell("cgal", p, 0) for p in planes] + ["yes" if closed else "NO"])
        section("Slicer: one cut into both capped pieces, microseconds; ours against CGAL's clip (two clips, "
                "copies not timed)", ["body", "triangles", "ours generic", "ours near edge", "ours through vertices",
                                      "CGAL generic", "CGAL near edge", "CGAL through vertices", "ours closed"], rows)

    # --- other micro-benchmarks
    rows = []
    for name in ("bench_gameplay", "bench_save", "bench_storage", "bench_physics", "bench_core", "bench_render"):
        for n, bb in micro(r, name).items():
            if bb.get("run_type") == "aggregate":
                continue
            if bb.get("error_occurred"):
                rows.append([name, n, "error: " + bb.get("error_message", "")])
                continue
            extra = {k: v for k, v in bb.items() if re.search(r"(_ms|_us)$", k)}
            rows.append([name, n, f"{to_us(bb):.1f} us" + ("; " + ", ".join(f"{k} {v:.3g}" for k, v in extra.items())
                                                            if extra else "")])
    if rows:
        section("Other benchmarks (time per iteration, wall clock)", ["executable", "benchmark", "figures"], rows)

    print("\n".join(txt))
    if args.page:
        rewrite(args.page, BEGIN, END, md, "performance figures")
    if args.summary:
        rewrite(args.summary, SUMMARY_BEGIN, SUMMARY_END, summary, "performance summary")


if __name__ == "__main__":
    main()
