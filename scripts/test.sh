#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: in Release and
# under AddressSanitizer + UndefinedBehaviorSanitizer; then fuzzes every reader of outside or
# stored input for a short time (clang, libFuzzer); then builds the browser version and plays it
# in headless Chromium with real touches. Fails on any failure. Prints each stage's time.
#
# Release is built file by file, as a developer builds, so that a file that does not compile on
# its own fails here; the later builds are unity builds with line tables only (-g1), which is all
# a sanitizer report's stack needs: most of the command's time is compiling.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=${POMELIX_JOBS:-$(nproc)}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
started=$(date +%s)
stage_start=$started
stage=""

# stage NAME: closes the previous stage with its time and opens the next.
stage() {
  local now
  now=$(date +%s)
  [ -z "$stage" ] || echo "== $stage: $(( now - stage_start )) s"
  stage=$1
  stage_start=$now
  [ -z "$stage" ] || echo "== $stage"
}

stage Release
POMELIX_UNITY=OFF scripts/build.sh Release -DPOMELIX_BUILD_BENCH=OFF
ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 600

export POMELIX_UNITY=ON
stage "Sanitize (ASan + UBSan)"
scripts/build.sh Sanitize -DPOMELIX_BUILD_BENCH=OFF -DPOMELIX_BUILD_TOOLS=OFF -DPOMELIX_SANITIZE_DEBUG=-g1
san=(env "ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
     "UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}")
log=build/sanitize/ctest-output.log
if ! "${san[@]}" ctest --test-dir build/sanitize --output-on-failure -j "$jobs" --timeout 1200 2>&1 | tee "$log"; then
  # LeakSanitizer's stop-the-world tracer now and then crashes itself at exit while a driver
  # thread winds down: that is no finding about our code, so those tests get one more run with
  # the leak check on. Any other failure fails the stage.
  failed=$(sed -n '/The following tests FAILED:/,$p' "$log" | grep -cE '^[[:space:]]+[0-9]+ - ' || true)
  tracer=$(grep -c 'Tracer caught signal' "$log" || true)
  if [[ "$failed" -gt 0 && "$tracer" -ge "$failed" ]]; then
    echo "== Sanitize: $failed test(s) lost to a LeakSanitizer tracer crash; running them again"
    "${san[@]}" ctest --test-dir build/sanitize --output-on-failure --rerun-failed --timeout 1200
  else
    exit 1
  fi
fi

stage "Fuzz (libFuzzer + ASan + UBSan, a short run of each target)"
scripts/fuzz.sh --smoke "${POMELIX_FUZZ_SMOKE_SECONDS:-20}"
stage "Web (the browser build in headless Chromium)"
scripts/web.sh
/usr/bin/python3 tests/web/run_tests.py build/web
stage ""
echo "== all tests passed in $(( $(date +%s) - started )) s"
