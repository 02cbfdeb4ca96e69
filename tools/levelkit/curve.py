#!/usr/bin/env python3
"""The difficulty curve: how often the player-like bot wins each level at its first try.

    python3 tools/levelkit/curve.py                     # every level over 32 seeds; writes the table and the
                                                        #   plot into docs/levels.md and docs/levels_curve.png
    python3 tools/levelkit/curve.py --seeds 4 --check   # a small sample: exit 1 when the sample breaks the rules
    python3 tools/levelkit/curve.py --levels 41-60 --seeds 16 --print   # some levels, a table on stdout only
    python3 tools/levelkit/curve.py --levels 26 --seeds 16 --print --why   # also where the lost tries ended
    python3 tools/levelkit/curve.py --bin build/release/app/pomelix --jobs 4
    python3 tools/levelkit/curve.py --selftest          # prove each rule catches the curve it is for

Each try is one run of the built game, `pomelix --headless --bot player --levels 1`, from a stored
record that starts at the level (a new player's skin), so a level is judged on its own and every
seed is a first try: the seed changes when the bot swipes to start (the phase in which moving
parts meet it), its reaction time and its aiming. The perfect bot plays each level once as well.

The rules of the curve (checked on the full table; --check on a sample uses the sample rules):
the first ten levels are won in at least 90 % of the tries, no level in less than 35 %, every
breather is won more often than the levels on either side of it, the non-breather levels of each
block of ten are not won more often on the whole than those of the block before (falling
gently, 3 points of slack), no level is won 25 points less often than the level before it (no
cliff; the way down from a breather's peak is not one), and the perfect bot wins every level.
A sample asks the same of pooled tries: the first ten levels' tries at least 85 % won, each
span of twenty levels' at least 30 % and at most 15 points more often than the span before, and
the breathers' tries 10 points more often than those of the levels around them. A seed is one
player for every level, so a sample of three seeds judges no single level or block of ten.
"""

import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import botrun  # noqa: E402
import kitpaths as kp  # noqa: E402

DOC = os.path.join(kp.ROOT, "docs", "levels.md")
PLOT = os.path.join(kp.ROOT, "docs", "levels_curve.png")
PLOT_REF = "levels_curve.png"
BEGIN, END = "<!-- curve:begin -->", "<!-- curve:end -->"
CLOCK_MS = "1767225600000"     # the same wall clock in every run: interstitials come at the same moments
SECONDS_PER_TRY = 40           # frame budget of one try; a level takes at most 25 s
FULL_SEEDS = 32

FIRST_TEN = 0.90      # share of first tries won in levels 1-10, at least
FLOOR = 0.35          # in any level, at least
CLIFF = 0.25          # a level may be won at most this much less often than the one before it
BLOCK_RISE = 0.03     # the non-breather levels of a block on the whole, at most this much more often than the block before
# On a small sample the same questions are asked of pooled tries, with room for the sample's spread.
# A seed is one player for every level, so a few seeds make the levels' samples alike: a slow
# player loses a whole block. Only pooled spans wide enough to carry that are judged.
SAMPLE_FIRST_TEN = 0.85    # of the first ten levels' tries together
SAMPLE_SPAN = 20           # the sample is judged over spans of this many levels...
SAMPLE_SPAN_FLOOR = 0.3    # ...each won at least this often...
SAMPLE_SPAN_RISE = 0.15    # ...and at most this much more often than the span before
SAMPLE_PEAK = 0.1          # the breathers' tries won this much more often than those of the levels around them


def campaign():
    """[(level id, knobs and look)] in play order, from the campaign file."""
    import levelgen
    doc = kp.load_json(os.path.join(kp.KIT, "levels", "campaign.json"))
    looks = levelgen.load_looks()
    return [(i + 1, dict(plan, look=levelgen.look_of(i + 1, looks)[0] or "-")) for i, plan in enumerate(doc["levels"])]


def one_try(binary, template, level, seed, bot):
    """(won, progress): won is True or False, None when the run broke; progress is how far into the
    level (0..1) a lost try ended."""
    work = tempfile.mkdtemp(prefix="pomelix-curve-")
    try:
        data = os.path.join(work, "data")
        shutil.copytree(template, data)
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        cmd = [binary, "--headless", "--bot", bot, "--seed", str(seed), "--levels", "1", "--clock-ms", CLOCK_MS,
               "--frames", str(SECONDS_PER_TRY * 60), "--data-dir", data, "--assets", kp.ASSETS]
        proc = subprocess.run(cmd, env=env, capture_output=True, text=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    passed = re.search(r'trackEvent:Pomelix_LevelPass,param:\{"level":"%d"\}' % level, proc.stderr)
    failed = re.search(r'trackEvent:Pomelix_LevelFail,param:\{"level":"%d","level-%d":"(\d+)"' % (level, level), proc.stderr)
    if proc.returncode != 0 or bool(passed) == bool(failed):
        return None, None
    return bool(passed), (None if passed else int(failed.group(1)) / 100.0)


def measure(binary, levels, seeds, jobs, perfect=True):
    """{level: {"wins": n, "tries": n, "perfect": bool or None}}; every run that broke is named and fails."""
    work = tempfile.mkdtemp(prefix="pomelix-curve-records-")
    out = {lid: {"wins": 0, "tries": 0, "perfect": None, "lost": []} for lid in levels}
    broken = []
    try:
        templates = {}
        for lid in levels:
            templates[lid] = os.path.join(work, "level%d" % lid)
            botrun.prepare_record(binary, templates[lid], lid)
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            futures = {}
            for lid in levels:
                for seed in seeds:
                    futures[pool.submit(one_try, binary, templates[lid], lid, seed, "player")] = (lid, seed, "player")
                if perfect:
                    futures[pool.submit(one_try, binary, templates[lid], lid, 1, "perfect")] = (lid, 1, "perfect")
            for f in concurrent.futures.as_completed(futures):
                lid, seed, bot = futures[f]
                won, progress = f.result()
                if won is None:
                    broken.append("Level%d seed %d (%s bot)" % (lid, seed, bot))
                elif bot == "perfect":
                    out[lid]["perfect"] = won
                else:
                    out[lid]["tries"] += 1
                    out[lid]["wins"] += int(won)
                    if not won:
                        out[lid]["lost"].append(progress)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return out, broken


def rate(row):
    return row["wins"] / row["tries"] if row["tries"] else 0.0


def blocks_of(levels):
    """Level ids grouped by blocks of ten in play order."""
    out = {}
    for lid in levels:
        out.setdefault((lid - 1) // 10, []).append(lid)
    return [out[k] for k in sorted(out)]


def rules(results, plans, sample):
    """The problems of a measured curve (empty when it keeps the rules)."""
    problems = []
    levels = sorted(results)
    br = {lid for lid in levels if plans[lid].get("breather")}
    r = {lid: rate(results[lid]) for lid in levels}
    for lid in levels:
        if results[lid]["perfect"] is False:
            problems.append("Level%d: the perfect bot does not win it" % lid)
    first = [lid for lid in levels if lid <= 10]
    if sample:
        pooled = lambda ids: sum(results[i]["wins"] for i in ids) / max(1, sum(results[i]["tries"] for i in ids))
        if first and pooled(first) < SAMPLE_FIRST_TEN:
            problems.append("levels 1-10: %.0f %% of the first tries won, below %.0f %%" % (100 * pooled(first), 100 * SAMPLE_FIRST_TEN))
        prev = None
        for start in range(1, max(levels) + 1, SAMPLE_SPAN):
            span = [i for i in levels if start <= i < start + SAMPLE_SPAN and i not in br]
            if not span:
                continue
            p = pooled(span)
            if p < SAMPLE_SPAN_FLOOR:
                problems.append("levels %d-%d: %.0f %% of the tries won, below %.0f %%" % (
                    span[0], span[-1], 100 * p, 100 * SAMPLE_SPAN_FLOOR))
            if prev is not None and p > prev[1] + SAMPLE_SPAN_RISE:
                problems.append("levels %d-%d are won more often (%.0f %%) than levels %d-%d (%.0f %%)"
                                % (span[0], span[-1], 100 * p, prev[0][0], prev[0][-1], 100 * prev[1]))
            prev = (span, p)
        near = [i for b in br for i in (b - 2, b - 1, b + 1, b + 2) if i in results and i not in br]
        if br and near and pooled(sorted(br)) < pooled(near) + SAMPLE_PEAK:
            problems.append("the breathers are won in %.0f %% of the tries, the levels around them in %.0f %%: no peaks"
                            % (100 * pooled(sorted(br)), 100 * pooled(near)))
        return problems
    for lid in first:
        if r[lid] < FIRST_TEN:
            problems.append("Level%d: %.0f %% won, below %.0f %% in the first ten levels" % (lid, 100 * r[lid], 100 * FIRST_TEN))
    for lid in levels:
        if r[lid] < FLOOR:
            problems.append("Level%d: %.0f %% won, below %.0f %%" % (lid, 100 * r[lid], 100 * FLOOR))
    for lid in sorted(br):
        for n in (lid - 1, lid + 1):
            if n in r and n not in br and r[lid] <= r[n]:
                problems.append("Level%d is a breather but is won no more often (%.0f %%) than Level%d (%.0f %%)"
                                % (lid, 100 * r[lid], n, 100 * r[n]))
    for a, b in zip(levels, levels[1:]):
        if a not in br and b not in br and r[b] < r[a] - CLIFF - 1e-9:
            problems.append("Level%d: %.0f %% won after %.0f %% at Level%d, a cliff" % (b, 100 * r[b], 100 * r[a], a))
    prev = None
    for block in blocks_of(levels):
        hard = [i for i in block if i not in br]
        if not hard:
            continue
        mean = sum(r[i] for i in hard) / len(hard)
        if prev is not None and mean > prev[1] + BLOCK_RISE + 1e-9:
            problems.append("levels %d-%d are won more often (%.0f %%) than levels %d-%d (%.0f %%)"
                            % (block[0], block[-1], 100 * mean, prev[0][0], prev[0][-1], 100 * prev[1]))
        prev = (block, mean)
    return problems


# --- the table and the plot --------------------------------------------------------------

def kind_of(plan):
    return "breather" if plan.get("breather") else "boss" if plan.get("boss") else ""


def table(results, plans):
    lines = ["| Level | Look | Kind | Speed | Length | Player-like bot: first tries won | Share | Perfect bot |",
             "|---|---|---|---|---|---|---|---|"]
    for lid in sorted(results):
        row, plan = results[lid], plans[lid]
        lines.append("| %d | %s | %s | %s | %s | %d of %d | %.0f %% | %s |" % (
            lid, plan.get("look", "-"), kind_of(plan), kp.num(plan["speed"]), kp.num(plan["length"]), row["wins"],
            row["tries"], 100 * rate(row), {True: "won", False: "LOST", None: "-"}[row["perfect"]]))
    return "\n".join(lines)


def summary(results, plans):
    levels = sorted(results)
    r = {lid: rate(results[lid]) for lid in levels}
    br = [lid for lid in levels if plans[lid].get("breather")]
    bosses = [lid for lid in levels if plans[lid].get("boss")]
    low = min(levels, key=lambda i: r[i])
    out = ["Levels 1-10: %.0f %% of the first tries won (lowest %.0f %%)." % (
        100 * sum(r[i] for i in levels if i <= 10) / max(1, len([i for i in levels if i <= 10])),
        100 * min([r[i] for i in levels if i <= 10] or [0]))]
    for block in blocks_of(levels):
        hard = [i for i in block if i not in br]
        if hard:
            out.append("Levels %d-%d without breathers: %.0f %%." % (block[0], block[-1], 100 * sum(r[i] for i in hard) / len(hard)))
    if br:
        out.append("Breathers: %.0f %% on average." % (100 * sum(r[i] for i in br) / len(br)))
    if bosses:
        out.append("Bosses: %.0f %% on average." % (100 * sum(r[i] for i in bosses) / len(bosses)))
    out.append("Lowest: Level%d, %.0f %%. The perfect bot won %d of %d levels." % (
        low, 100 * r[low], sum(1 for i in levels if results[i]["perfect"]), len(levels)))
    return " ".join(out)


def svg(results, plans):
    """A line of the share won per level over the rules' floors, breathers and bosses marked."""
    levels = sorted(results)
    w, h, left, right, top, bottom = 1200, 520, 70, 20, 40, 60
    pw, ph = w - left - right, h - top - bottom
    n = max(levels)
    x = lambda lid: left + pw * (lid - 0.5) / n
    y = lambda v: top + ph * (1 - v)
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (w, h, w, h),
             '<rect width="100%" height="100%" fill="#ffffff"/>',
             '<text x="%d" y="26" font-family="DejaVu Sans, sans-serif" font-size="18" fill="#222">'
             'First tries won by the player-like bot, per level</text>' % left]
    for v in (0, 0.25, 0.5, 0.75, 1.0):
        parts.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#dddddd"/>' % (left, y(v), w - right, y(v)))
        parts.append('<text x="%d" y="%.1f" font-family="DejaVu Sans, sans-serif" font-size="13" fill="#555" '
                     'text-anchor="end">%d %%</text>' % (left - 8, y(v) + 4, 100 * v))
    for v, colour, label in ((FIRST_TEN, "#2e9e4f", "90 % (levels 1-10)"), (FLOOR, "#d0453a", "35 % (every level)")):
        x1 = x(10) + pw / n / 2 if v == FIRST_TEN else w - right
        parts.append('<line x1="%d" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-dasharray="6,4" stroke-width="2"/>'
                     % (left, y(v), x1, y(v), colour))
        parts.append('<text x="%.1f" y="%.1f" font-family="DejaVu Sans, sans-serif" font-size="12" fill="%s">%s</text>'
                     % (left + 6, y(v) + 16, colour, label))  # under the line: the points lie above it
    for lid in range(10, n + 1, 10):
        parts.append('<text x="%.1f" y="%d" font-family="DejaVu Sans, sans-serif" font-size="13" fill="#555" '
                     'text-anchor="middle">%d</text>' % (x(lid), h - bottom + 20, lid))
    parts.append('<text x="%d" y="%d" font-family="DejaVu Sans, sans-serif" font-size="13" fill="#555" '
                 'text-anchor="middle">level</text>' % (left + pw / 2, h - 12))
    pts = " ".join("%.1f,%.1f" % (x(lid), y(rate(results[lid]))) for lid in levels)
    parts.append('<polyline points="%s" fill="none" stroke="#6a4bc4" stroke-width="2"/>' % pts)
    for lid in levels:
        plan, v = plans[lid], rate(results[lid])
        colour = "#2e9e4f" if plan.get("breather") else "#d0453a" if plan.get("boss") else "#6a4bc4"
        radius = 5 if kind_of(plan) else 3
        parts.append('<circle cx="%.1f" cy="%.1f" r="%d" fill="%s"/>' % (x(lid), y(v), radius, colour))
    for i, (colour, label) in enumerate((("#6a4bc4", "level"), ("#2e9e4f", "breather"), ("#d0453a", "boss"))):
        cx = w - right - 330 + i * 110
        parts.append('<circle cx="%d" cy="21" r="5" fill="%s"/>' % (cx, colour))
        parts.append('<text x="%d" y="26" font-family="DejaVu Sans, sans-serif" font-size="13" fill="#333">%s</text>'
                     % (cx + 10, label))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def write_plot(text, path):
    try:
        done = subprocess.run(["rsvg-convert", "-f", "png", "-o", path], input=text.encode("utf-8"), capture_output=True)
    except OSError as e:
        raise SystemExit("curve: rsvg-convert is missing (Debian package librsvg2-bin): %s" % e)
    if done.returncode != 0:
        raise SystemExit("curve: rsvg-convert failed: %s" % done.stderr.decode("utf-8", "replace").strip())


def write_doc(results, plans, seeds):
    with open(DOC, "r", encoding="utf-8") as f:
        doc = f.read()
    if BEGIN not in doc or END not in doc:
        raise SystemExit("curve: %s has no %s ... %s section to fill" % (os.path.relpath(DOC, kp.ROOT), BEGIN, END))
    body = "\n".join([BEGIN, "",
                      "Measured by `python3 tools/levelkit/curve.py` over seeds 1-%d per level." % len(seeds), "",
                      summary(results, plans), "", "![First tries won per level](%s)" % PLOT_REF, "",
                      table(results, plans), "", END])
    head, rest = doc.split(BEGIN, 1)
    tail = rest.split(END, 1)[1]
    kp.write_text(DOC, head + body + tail)


def losses(results, plans):
    """Per level, where its lost tries ended: the hazard nearest to each loss, counted."""
    import levelgen
    lines = []
    for f, lv, _plan in levelgen.load_campaign():
        lid = lv["id"]
        if lid not in results or not results[lid]["lost"]:
            continue
        hazards = [e for _w, e in levelgen.expand(lv, f) if e.get("kind") in levelgen.HAZARDS]
        counts = {}
        for progress in results[lid]["lost"]:
            z = progress * plans[lid]["length"]
            # The loss is logged a frame or two after the contact, and the progress is truncated.
            e = min(hazards, key=lambda h: abs(h["z"] - z)) if hazards else None
            key = "%s at z %s" % (e["kind"], kp.num(e["z"])) if e else "z %.0f" % z
            counts[key] = counts.get(key, 0) + 1
        lines.append("Level%d: %d of %d lost: %s" % (lid, len(results[lid]["lost"]), results[lid]["tries"], ", ".join(
            "%s (%d)" % (k, n) for k, n in sorted(counts.items(), key=lambda kv: -kv[1]))))
    return "\n".join(lines)


def parse_levels(text, count):
    if text is None:
        return list(range(1, count + 1))
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        out.extend(range(int(a), int(b or a) + 1))
    bad = [i for i in out if not 1 <= i <= count]
    if bad:
        raise SystemExit("curve: no level %s (the campaign has %d)" % (bad, count))
    return sorted(set(out))


# --- self-test of the rules ----------------------------------------------------------------

def _curve(rates, tries=32, perfect=True):
    """Results of a made-up campaign: level n (1 upward) won rates[n - 1] of its tries."""
    return {i + 1: {"wins": round(r * tries), "tries": tries, "perfect": perfect, "lost": []} for i, r in enumerate(rates)}


def _plans(count):
    """Breathers every fifth level from 10 on (10, 15, 20, ...), bosses at 50, 60, ... as in the campaign."""
    return {n: {"breather": n >= 10 and n % 5 == 0 and not (n > 40 and n % 10 == 0), "boss": n > 40 and n % 10 == 0}
            for n in range(1, count + 1)}


def _good(count=60):
    """A curve that keeps the rules: 96 % at first, falling a point a level, breathers 15 points up."""
    plans = _plans(count)
    return [min(1.0, 0.97 - 0.008 * (n - 1) + (0.18 if plans[n]["breather"] else 0)) for n in range(1, count + 1)]


def _with(rates, **changes):
    out = list(rates)
    for name, value in changes.items():
        out[int(name[1:]) - 1] = value
    return out


RULE_CASES = [
    # (reason, rates, sample, text a problem must contain; None = no problem at all)
    ("a curve that falls gently with peaks keeps the rules", _good(), False, None),
    ("a first-ten level below 90 %", _with(_good(), L7=0.87), False, "below 90 % in the first ten"),
    ("a level below 35 %", _with(_good(), L44=0.3, L43=0.5, L42=0.52, L41=0.55), False, "below 35 %"),
    ("a breather no easier than the level after it", _with(_good(), L25=0.8, L26=0.8), False, "is a breather"),
    ("a drop of 30 points from one level to the next", _with(_good(), L33=0.42), False, "a cliff"),
    ("the way down from a breather is no cliff", _with(_good(), L30=1.0), False, None),
    ("a block won more often than the one before", [r + (0.12 if 21 <= n + 1 <= 29 and (n + 1) % 5 else 0)
                                                     for n, r in enumerate(_good())], False, "won more often"),
    ("the perfect bot loses a level", _good(), False, "perfect bot"),
    ("a sample of a good curve keeps the sample's rules", _good(), True, None),
    ("a sample whose first ten levels are lost too often", [0.7 if n < 10 else r for n, r in enumerate(_good())], True,
     "levels 1-10"),
    ("a sample whose breathers are no easier", [r if not _plans(60)[n + 1]["breather"] else 0.6 for n, r in enumerate(_good())],
     True, "no peaks"),
    ("a sample whose later levels get easier", [r if n < 40 else 0.99 for n, r in enumerate(_good())], True, "won more often"),
    ("a sample with a span lost nearly always", [r if not 41 <= n + 1 <= 60 else 0.2 for n, r in enumerate(_good())], True,
     "below 30 %"),
    ("a sample with one unlucky block keeps the rules", [r if not 31 <= n + 1 <= 40 else 0.3 for n, r in enumerate(_good())],
     True, None),
]


def selftest():
    failures = []
    for reason, rates, sample, expect in RULE_CASES:
        results = _curve(rates, 4 if sample else 32)
        if reason.startswith("the perfect bot"):
            results[12]["perfect"] = False
        problems = rules(results, _plans(len(rates)), sample)
        failure = kp.selftest_failure(reason, problems, expect)
        if failure:
            failures.append(failure)
    return failures


def main(argv):
    if "--selftest" in argv:
        failures = selftest()
        for f in failures:
            print("selftest FAILED: %s" % f)
        print("selftest: %s (%d cases)" % ("ok" if not failures else "%d failure(s)" % len(failures), len(RULE_CASES)))
        return 1 if failures else 0
    binary = botrun.arg(argv, "--bin", os.path.join(kp.ROOT, "build", "release", "app", "pomelix"))
    if not os.path.exists(binary):
        print("curve: no game binary at %s (build it, or pass --bin)" % binary)
        return 2
    plans = dict(campaign())
    seeds = list(range(1, int(botrun.arg(argv, "--seeds", str(FULL_SEEDS))) + 1))
    levels = parse_levels(botrun.arg(argv, "--levels", None), len(plans))
    jobs = int(botrun.arg(argv, "--jobs", os.environ.get("POMELIX_JOBS", "4")))
    check = "--check" in argv
    results, broken = measure(binary, levels, seeds, jobs, perfect="--no-perfect" not in argv)
    for b in broken:
        print("curve: %s: the run broke (no verdict in its log)" % b)
    sample = check and len(seeds) < FULL_SEEDS
    problems = rules(results, plans, sample)
    if check or "--print" in argv:
        print(table(results, plans))
        print(summary(results, plans))
        if "--why" in argv:
            print(losses(results, plans))
    else:
        write_plot(svg(results, plans), PLOT)
        write_doc(results, plans, seeds)
        print(summary(results, plans))
        print("curve: wrote %s and %s" % (os.path.relpath(DOC, kp.ROOT), os.path.relpath(PLOT, kp.ROOT)))
    for p in problems:
        print("curve: " + p)
    print("curve: %d levels, %d seeds%s: %s" % (len(levels), len(seeds), " (sample rules)" if sample else "",
                                                "the rules hold" if not problems and not broken else
                                                "%d problem(s)" % (len(problems) + len(broken))))
    return 1 if problems or broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
