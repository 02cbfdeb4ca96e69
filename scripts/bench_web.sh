#!/usr/bin/env bash
# Measures the browser build's budgets (bench/web/web_bench.py) against the native Release binary:
# builds both unless --no-build, then rewrites the browser section of docs/performance.md.
# usage: scripts/bench_web.sh [--no-build] [web_bench.py arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--no-build" ]; then
  shift
else
  scripts/build.sh Release -DPOMELIX_BUILD_BENCH=OFF
  scripts/web.sh
fi
exec /usr/bin/python3 bench/web/web_bench.py "$@"
