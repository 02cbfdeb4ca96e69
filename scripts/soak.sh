#!/usr/bin/env bash
# Soak: the bot plays 200 levels headless in one process under AddressSanitizer + LeakSanitizer
# (and UBSan), then the same in Release, where resident memory is what a device would see.
# Fails on any sanitizer report, leak, crash or missing level; prints resident memory per level
# and its growth from level 20 on, and rewrites README.md between its soak markers.
# Raw results go to build/soak/.
#
# usage: scripts/soak.sh [--no-build] [--no-readme]
# env:   POMELIX_SOAK_LEVELS (200), POMELIX_JOBS
set -euo pipefail
cd "$(dirname "$0")/.."

build=1 readme=1
for arg in "$@"; do
  case "$arg" in
    --no-build) build=0 ;;
    --no-readme) readme=0 ;;
    *) echo "unknown argument $arg" >&2; exit 2 ;;
  esac
done
levels=${POMELIX_SOAK_LEVELS:-200}
jobs=${POMELIX_JOBS:-$(nproc)}

if [ "$build" = 1 ]; then
  scripts/setup.sh
  # The same configuration as the test command's sanitized pass, so the two share one build.
  cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DPOMELIX_BUILD_BENCH=OFF \
    -DPOMELIX_BUILD_TOOLS=OFF >/dev/null
  cmake --build build/sanitize -j "$jobs" --target pomelix
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release -j "$jobs" --target pomelix
fi
out=build/soak
rm -rf "$out"
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy

status=0
for kind in sanitize release; do
  echo "== $levels levels, $kind build"
  start=$(date +%s)
  set +e
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build/$kind/app/pomelix" --headless --autoplay --seed 1 --levels "$levels" --data-dir "$out/$kind-data" \
      --metrics "$out/$kind.jsonl" >/dev/null 2>"$out/$kind.log"
  code=$?
  set -e
  echo "$code $(( $(date +%s) - start ))" >"$out/$kind.exit"
  if [ "$code" != 0 ]; then
    echo "   exit status $code (see $out/$kind.log)"
    status=1
  fi
  if grep -E "ERROR: (Address|Leak)Sanitizer|runtime error:" "$out/$kind.log" >/dev/null; then
    echo "   sanitizer report in $out/$kind.log:"
    grep -E -A12 "ERROR: (Address|Leak)Sanitizer|runtime error:" "$out/$kind.log" | head -40
    status=1
  fi
done

report=(python3 scripts/soak_report.py "$out" "$levels")
[ "$readme" = 1 ] && report+=(--readme README.md)
"${report[@]}" || status=1
exit $status
