#!/usr/bin/python3
"""Budgets of the browser build, measured in headless Chromium on this machine:
- first frame: from navigation to the first frame of the level waiting for the start swipe, each
  run in a new browser profile (cold cache, no service worker), in the phone viewport;
- download: every byte the page fetched for that, as transferred (gzip-compressed);
- logic + physics per frame on the busiest level: the bot plays the same levels with the same seed
  headless in the page (fixed 1/60 s frames, no drawing) and in the native binary, one after the
  other; the figure is RunMetrics' frame time of the level with the most colliders;
- wasm memory: the size of the game's WebAssembly memory at the end of each run.
Writes OUT (JSON) and rewrites its section of docs/performance.md unless --no-docs.
Usage: web_bench.py [--site build/web] [--native build/release/app/pomelix] [--levels 40]"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests/web"))
from browser import Browser, Server  # noqa: E402
from run_tests import UnionServer  # noqa: E402

BUDGET_FIRST_FRAME_S = 3.0
BUDGET_DOWNLOAD_MB = 8.0
BUDGET_RATIO = 2.0
BUDGET_MEMORY_MB = 256.0


def metrics_events(text: str):
    return [json.loads(line) for line in text.splitlines() if line.strip()]


def first_frame_run(server: Server, union: UnionServer):
    with Browser(timeout=120, console=False) as b:
        b.phone()
        b.navigate(f"{server.url}?metrics=1&union={union.url}")
        b.wait_for("window.pomelix && window.pomelix.metrics().includes('\"interactive\"')", 120, "the first frame")
        interactive = next(e for e in metrics_events(b.evaluate("window.pomelix.metrics()"))
                           if e["event"] == "interactive")
        origin_ms = b.evaluate("performance.timeOrigin")
        # Everything fetched until then, as it came over the wire (headers included).
        transferred = b.evaluate("performance.getEntriesByType('navigation').concat("
                                 "performance.getEntriesByType('resource')).reduce((n, e) => n + e.transferSize, 0)")
        return {"firstFrameS": (interactive["epochUs"] / 1000.0 - origin_ms) / 1000.0,
                "sinceMainMs": interactive["sinceMainMs"], "transferredBytes": transferred,
                "wasmBytes": b.evaluate("window.pomelix.memoryBytes()")}


def busiest(events):
    levels = [e for e in events if e["event"] == "level"]
    end = next((e for e in events if e["event"] == "end"), None)
    if not levels or not end:
        raise RuntimeError("the run wrote no level or end event")
    colliders = {e["level"]: e["colliders"] for e in levels}
    level = max(colliders, key=lambda k: colliders[k])
    return level, colliders[level], end["byLevel"][str(level)]["frameMs"], len(levels)


def browser_session(server: Server, union: UnionServer, levels: int, seed: int):
    with Browser(timeout=120, console=False) as b:
        b.phone()
        b.navigate(f"{server.url}?headless=1&autoplay=1&levels={levels}&seed={seed}&metrics=1&union={union.url}")
        b.wait_for("document.title === 'Pomelix: done'", 60 + 30 * levels, f"the bot's {levels} levels in the page")
        return metrics_events(b.evaluate("window.pomelix.metrics()")), b.evaluate("window.pomelix.memoryBytes()")


def native_session(binary: Path, levels: int, seed: int, union: UnionServer):
    with tempfile.TemporaryDirectory(prefix="pomelix-web-bench-") as data:
        metrics = Path(data) / "metrics.jsonl"
        subprocess.run([str(binary), "--headless", "--autoplay", "--levels", str(levels), "--seed", str(seed),
                        "--metrics", str(metrics), "--data-dir", str(Path(data) / "data"), "--union-url", union.url,
                        "--assets", str(ROOT / "assets")], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return metrics_events(metrics.read_text())


def table(rows):
    lines = ["| what | budget | measured |", "|---|---|---|"]
    lines += [f"| {a} | {b} | {c} |" for a, b, c in rows]
    return "\n".join(lines)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", type=Path, default=ROOT / "build/web")
    parser.add_argument("--native", type=Path, default=ROOT / "build/release/app/pomelix")
    parser.add_argument("--levels", type=int, default=int(os.environ.get("POMELIX_BENCH_WEB_LEVELS", "40")))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--cold-runs", type=int, default=5)
    parser.add_argument("--out", type=Path, default=ROOT / "build/bench/web.json")
    parser.add_argument("--no-docs", action="store_true")
    args = parser.parse_args()

    union = UnionServer()
    # Cross-origin isolated, so that the page's clock resolves microseconds, not 0.1 ms.
    with Server(args.site, ROOT / "scripts/web/serve.py", isolate=True) as server:
        cold = [first_frame_run(server, union) for _ in range(args.cold_runs)]
        web_events, web_memory = browser_session(server, union, args.levels, args.seed)
    native_events = native_session(args.native, args.levels, args.seed, union)
    union.close()

    level, colliders, web_frame, web_levels = busiest(web_events)
    native_frames = next(e for e in native_events if e["event"] == "end")["byLevel"].get(str(level), {}).get("frameMs")
    if not native_frames:
        raise RuntimeError(f"the native run did not play level {level}")
    first = sorted(r["firstFrameS"] for r in cold)
    download = max(r["transferredBytes"] for r in cold)
    memory = max([r["wasmBytes"] for r in cold] + [web_memory])
    ratio50 = web_frame["p50"] / native_frames["p50"]
    ratio99 = web_frame["p99"] / native_frames["p99"]
    gz = sum(p.stat().st_size for p in args.site.glob("*.gz"))
    result = {
        "measured": time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()),
        "commit": subprocess.run(["git", "-C", str(ROOT), "rev-parse", "--short", "HEAD"], capture_output=True,
                                 text=True).stdout.strip(),
        "load": os.getloadavg()[0], "cores": os.cpu_count(),
        "firstFrameS": first, "transferredBytes": download, "siteGzipBytes": gz, "wasmMemoryBytes": memory,
        "busiestLevel": level, "colliders": colliders, "levelsPlayed": web_levels,
        "browserFrameMs": web_frame, "nativeFrameMs": native_frames, "ratioP50": ratio50, "ratioP99": ratio99,
    }
    args.out.parent.mkdir(parents=True, exist_ok=True)
    args.out.write_text(json.dumps(result, indent=2))

    def ms(f):
        return f"p50 {f['p50']:.3f} / p99 {f['p99']:.3f} / max {f['max']:.2f} ms ({f['n']} frames)"

    rows = [
        ["navigation to the first frame waiting for the swipe, cold cache, phone viewport", f"< {BUDGET_FIRST_FRAME_S:g} s",
         f"median {statistics.median(first):.2f} s, max {first[-1]:.2f} s ({len(first)} loads)"],
        ["everything the page downloads, compressed", f"< {BUDGET_DOWNLOAD_MB:g} MB",
         f"{download / 1e6:.2f} MB transferred ({gz / 1e6:.2f} MB of gzip files in the build)"],
        [f"logic + physics per frame, busiest level ({level}, {colliders} colliders), in the page",
         f"within {BUDGET_RATIO:g}x native", f"{ms(web_frame)}; {ratio50:.2f}x native at p50, {ratio99:.2f}x at p99"],
        ["the same level, native, same levels and seed", "-", ms(native_frames)],
        ["WebAssembly memory, largest at the end of a run", f"< {BUDGET_MEMORY_MB:g} MB", f"{memory / 2**20:.0f} MB"],
    ]
    text = (f"Measured {result['measured']} at {result['commit']} on {os.cpu_count()} cores (load average "
            f"{result['load']:.1f}), headless Chromium with SwiftShader's WebGL 2; the bot played "
            f"{web_levels} levels with seed {args.seed} in the page and natively.\n\n" + table(rows))
    print(text)
    if not args.no_docs:
        doc = ROOT / "docs/performance.md"
        current = doc.read_text() if doc.exists() else "# Performance\n"
        block = f"<!-- web:begin -->\n{text}\n<!-- web:end -->"
        if "<!-- web:begin -->" in current:
            current = re.sub(r"<!-- web:begin -->.*?<!-- web:end -->", lambda _: block, current, flags=re.S)
        else:
            current = current.rstrip() + "\n\n## The browser build\n\n" + block + "\n"
        doc.write_text(current)
    within = (statistics.median(first) < BUDGET_FIRST_FRAME_S and download < BUDGET_DOWNLOAD_MB * 1e6 and
              ratio99 <= BUDGET_RATIO and memory < BUDGET_MEMORY_MB * 2**20)
    print("web budgets: " + ("all met" if within else "NOT all met"))
    return 0 if within else 1


if __name__ == "__main__":
    sys.exit(main())
