#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: in Release and
# under AddressSanitizer + UndefinedBehaviorSanitizer; then fuzzes every reader of outside or
# stored input for a short time (clang, libFuzzer). Fails on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=${POMELIX_JOBS:-$(nproc)}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

echo "== Release"
scripts/build.sh Release -DPOMELIX_BUILD_BENCH=OFF
ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 600

echo "== Sanitize (ASan + UBSan)"
scripts/build.sh Sanitize -DPOMELIX_BUILD_BENCH=OFF -DPOMELIX_BUILD_TOOLS=OFF
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" --timeout 1200

echo "== Fuzz (libFuzzer + ASan + UBSan, a short run of each target)"
scripts/fuzz.sh --smoke "${POMELIX_FUZZ_SMOKE_SECONDS:-20}"
echo "== all tests passed"
