#!/usr/bin/env bash
# Measures the game: builds Release with the benchmarks, runs every benchmark under bench/ and the
# whole-run measurements of the built binary (start-up, a 50-level session with the bot headless,
# the busiest level offscreen), prints the figures and rewrites them: every table in
# docs/performance.md, the machine line and the budgets in README.md (each between its markers).
# Raw results go to build/bench/.
#
# usage: scripts/bench.sh [--no-build] [--no-readme] [--skip-micro] [--skip-offscreen]
#        --no-readme leaves both pages alone
# env:   POMELIX_BENCH_STARTUP_RUNS (15), POMELIX_BENCH_LEVELS (50), POMELIX_JOBS
set -euo pipefail
cd "$(dirname "$0")/.."

build=1 readme=1 micro=1 offscreen=1
for arg in "$@"; do
  case "$arg" in
    --no-build) build=0 ;;
    --no-readme) readme=0 ;;
    --skip-micro) micro=0 ;;
    --skip-offscreen) offscreen=0 ;;
    *) echo "unknown argument $arg" >&2; exit 2 ;;
  esac
done
startupRuns=${POMELIX_BENCH_STARTUP_RUNS:-15}
sessionLevels=${POMELIX_BENCH_LEVELS:-50}

if [ "$build" = 1 ]; then
  scripts/setup.sh
  scripts/build.sh Release -DPOMELIX_BUILD_BENCH=ON
fi
bin=build/release/app/pomelix
out=build/bench
rm -rf "$out"
mkdir -p "$out/micro" "$out/startup"
export SDL_AUDIODRIVER=dummy

python3 - "$out/env.json" <<'EOF'
import json, os, platform, subprocess, sys, time
cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), platform.processor())
commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True, text=True).stdout.strip()
dirty = subprocess.run(["git", "status", "--porcelain", "--untracked-files=no"], capture_output=True, text=True).stdout.strip()
json.dump({"date": time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), "cpu": cpu, "cores": os.cpu_count(),
           "loadBefore": os.getloadavg()[0], "commit": commit + ("+changes" if dirty else ""),
           "disk": subprocess.run(["df", "--output=fstype", os.environ.get("TMPDIR", "/tmp")],
                                  capture_output=True, text=True).stdout.split()[-1]},
          open(sys.argv[1], "w"))
EOF

# [1] micro-benchmarks: every bench_* executable, one JSON file each.
if [ "$micro" = 1 ]; then
  for exe in build/release/bench/*/bench_*; do
    [ -x "$exe" ] || continue
    name=$(basename "$exe")
    echo "== $name"
    env=()
    # The render benchmark draws offscreen with whatever GL the machine has.
    [ "$name" = bench_render ] && env=(SDL_VIDEODRIVER=offscreen)
    if ! env "${env[@]}" "$exe" --benchmark_out="$out/micro/$name.json" --benchmark_out_format=json \
        >"$out/micro/$name.txt" 2>"$out/micro/$name.err"; then
      echo "   $name failed (see $out/micro/$name.err)"
    fi
  done
fi

# [2] start-up: exec to the first interactive frame (the level waiting for the swipe), headless,
# in a new data folder (first start) and in one that a session has used (a returning player).
echo "== start-up, $startupRuns runs each"
rm -rf "$out/startup/returning-data"
"$bin" --headless --autoplay --levels 1 --seed 1 --data-dir "$out/startup/returning-data" >/dev/null 2>&1
for i in $(seq 1 "$startupRuns"); do
  for kind in first returning; do
    data="$out/startup/returning-data"
    if [ "$kind" = first ]; then data="$out/startup/first-data"; rm -rf "$data"; fi
    t0=$EPOCHREALTIME
    "$bin" --headless --frames 10 --seed 1 --data-dir "$data" --metrics "$out/startup/$kind-$i.jsonl" >/dev/null 2>&1
    echo "$t0" >"$out/startup/$kind-$i.t0"
  done
done

# [3] a session: the bot through $sessionLevels levels headless, under /usr/bin/time for the peak
# resident memory; reloads, frame times per level and memory come from --metrics.
echo "== session of $sessionLevels levels, headless"
/usr/bin/time -v -o "$out/session.time" "$bin" --headless --autoplay --seed 1 --levels "$sessionLevels" \
  --data-dir "$out/session-data" --metrics "$out/session.jsonl" >/dev/null 2>"$out/session.log"

# [4] the busiest level with the offscreen renderer (720x1280, GL through EGL): a headless bot
# first plays up to it, then the offscreen run plays it.
if [ "$offscreen" = 1 ]; then
  busiest=$(python3 -c "
import json, sys
best = max((json.loads(l) for l in open(sys.argv[1]) if '\"level\"' in l and '\"colliders\"' in l),
           key=lambda e: e['colliders'])
print(best['level'])" "$out/session.jsonl")
  echo "== level $busiest offscreen"
  if [ "$busiest" -gt 1 ]; then
    "$bin" --headless --autoplay --seed 1 --levels $((busiest - 1)) --data-dir "$out/offscreen-data" >/dev/null 2>&1
  fi
  SDL_VIDEODRIVER=offscreen /usr/bin/time -v -o "$out/offscreen.time" "$bin" --offscreen --autoplay --seed 1 \
    --levels 1 --data-dir "$out/offscreen-data" --metrics "$out/offscreen.jsonl" >/dev/null 2>"$out/offscreen.log"
fi

python3 - "$out/env.json" <<'EOF'
import json, os, sys
env = json.load(open(sys.argv[1]))
env["loadAfter"] = os.getloadavg()[0]
json.dump(env, open(sys.argv[1], "w"))
EOF

report=(python3 scripts/bench_report.py "$out")
[ "$readme" = 1 ] && report+=(--page docs/performance.md --summary README.md)
"${report[@]}"
