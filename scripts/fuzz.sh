#!/usr/bin/env bash
# Coverage-guided fuzzing of the readers of outside and stored input (libFuzzer, clang, with
# AddressSanitizer + UndefinedBehaviorSanitizer). See fuzz/README.md.
#
#   scripts/fuzz.sh [TARGET[,TARGET...]|all] [SECONDS]
#                                            long run of some or every target (default: all, 600 s each);
#                                            new inputs collect in build/fuzz/corpus/TARGET
#   scripts/fuzz.sh --smoke [SECONDS]        every target briefly (default 20 s) on the committed corpus
#                                            only; what scripts/test.sh runs
#   scripts/fuzz.sh --merge TARGET           adds the inputs of build/fuzz/corpus/TARGET (up to 4 KB) that
#                                            reach new edges to fuzz/corpus/TARGET (libFuzzer -merge=1,
#                                            edges only, so the committed corpus stays small)
#   scripts/fuzz.sh --list                   the targets
#
# Fails (exit 1) when any target crashes, reports a sanitizer error, leaks, runs out of memory or
# hangs on an input. Findings go to build/fuzz/artifacts/TARGET/, logs to build/fuzz/logs/.
# Environment: POMELIX_FUZZ_PARALLEL targets at once (default: cores, at most 6); POMELIX_JOBS
# build jobs; POMELIX_UNITY=ON a unity build (see scripts/build.sh); POMELIX_FUZZ_ARGS extra
# libFuzzer flags.
set -euo pipefail
cd "$(dirname "$0")/.."

kTimeoutPerInput=10  # seconds before one input counts as a hang
kRssLimitMb=1024     # memory limit of a fuzzing process (and of any single allocation)
build=build/fuzz

mode=run
case "${1:-}" in
  --smoke) mode=smoke; shift ;;
  --merge) mode=merge; shift ;;
  --list) mode=list; shift ;;
  -h|--help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
esac

cleanup_dirs=()
cores=$(nproc)
parallel=${POMELIX_FUZZ_PARALLEL:-$(( cores < 6 ? cores : 6 ))}
jobs=${POMELIX_JOBS:-$cores}

# Line tables only (-g1): a finding's stack needs file and line, not the variables.
configure_and_build() {
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DPOMELIX_FUZZ=ON \
    -DPOMELIX_SANITIZE_DEBUG=-g1 -DCMAKE_UNITY_BUILD="${POMELIX_UNITY:-OFF}" -DPOMELIX_BUILD_TESTS=OFF -DPOMELIX_BUILD_BENCH=OFF -DPOMELIX_BUILD_TOOLS=OFF >/dev/null
  mapfile -t all_targets < <(grep . "$build/fuzz/targets.txt")
  mapfile -t known_failing < <(grep . "$build/fuzz/known-failing.txt" || true)
  local names=()
  for t in "${all_targets[@]}"; do names+=("fuzz_$t"); done
  cmake --build "$build" -j "$jobs" --target "${names[@]}"
}

is_known_failing() {
  local t
  for t in "${known_failing[@]}"; do [ "$t" = "$1" ] && return 0; done
  return 1
}

# Flags common to every run of a target.
fuzz_flags() {
  local t=$1
  local flags=(-timeout=$kTimeoutPerInput -rss_limit_mb=$kRssLimitMb -malloc_limit_mb=$kRssLimitMb
               -print_final_stats=1 -artifact_prefix="$build/artifacts/$t/")
  if [ -f "fuzz/dict/$t.dict" ]; then flags+=(-dict="fuzz/dict/$t.dict"); fi
  # Per-target flags (one per line, # comments), after the defaults so that they win.
  if [ -f "fuzz/flags/$t.flags" ]; then
    local line
    while IFS= read -r line; do flags+=("$line"); done < <(grep -v '^\s*#' "fuzz/flags/$t.flags" | sed '/^\s*$/d')
  fi
  # shellcheck disable=SC2206
  flags+=(${POMELIX_FUZZ_ARGS:-})
  printf '%s\n' "${flags[@]}"
}

# run_one TARGET SECONDS WORKDIR: fuzzes TARGET into WORKDIR (seeded from the committed corpus);
# writes the exit code to the log folder.
run_one() {
  local t=$1 seconds=$2 work=$3
  local log="$build/logs/$t.log"
  mkdir -p "$work" "$build/artifacts/$t" "fuzz/corpus/$t"
  mapfile -t flags < <(fuzz_flags "$t")
  # A target with a known fault would stop at its first finding; fork mode goes on and keeps each.
  if is_known_failing "$t"; then flags+=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1); fi
  local start end rc=0
  start=$(date +%s)
  # The outer limit catches a fuzzer that no longer answers its own timers.
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=0} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=fuzz/lsan.supp:print_suppressions=0} \
    timeout --kill-after=10 $(( seconds + 120 )) \
    "$build/fuzz/fuzz_$t" "${flags[@]}" -max_total_time="$seconds" "$work" "fuzz/corpus/$t" >"$log" 2>&1 || rc=$?
  end=$(date +%s)
  echo "$rc $(( end - start ))" > "$build/logs/$t.rc"
}

# One line per target: executions, coverage, run time, outcome.
report() {
  local failed=0
  printf '%-18s %12s %8s %8s %7s %6s  %s\n' target execs exec/s cov ft corpus result
  for t in "$@"; do
    local log="$build/logs/$t.log" rc secs execs cov ft corp result
    read -r rc secs < "$build/logs/$t.rc"
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1 || true)
    # Fork mode prints "#EXECS: cov: ..." lines instead of final stats.
    [ -n "$execs" ] || execs=$(grep -o '^#[0-9]*: cov' "$log" | tail -1 | tr -dc 0-9 || true)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
    corp=$(grep -o 'corp: [0-9]*/[0-9A-Za-z]*' "$log" | tail -1 | cut -d' ' -f2 || true)
    result=ok
    if is_known_failing "$t"; then
      result="known fault: $(find "$build/artifacts/$t" -type f | wc -l) findings in $build/artifacts/$t/"
    elif [ "$rc" != 0 ] || grep -qE 'runtime error:|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|SUMMARY: ' "$log"; then
      result="FAILED (exit $rc): see $log and $build/artifacts/$t/"
      failed=1
    fi
    printf '%-18s %12s %8s %8s %7s %6s  %s in %ss\n' "$t" "${execs:-?}" \
      "$(( ${execs:-0} / (secs > 0 ? secs : 1) ))" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result" "$secs"
  done
  return $failed
}

# run_all SECONDS WORKROOT TARGET...: fuzzes the targets, at most $parallel at once.
run_all() {
  local seconds=$1 root=$2
  shift 2
  mkdir -p "$build/logs"
  for t in "$@"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
    run_one "$t" "$seconds" "$root/$t" &
  done
  wait
  report "$@"
}

# Everything runs from one function that bash has read in full, so editing this file during a
# long run cannot change what the run does next.
main() {
  configure_and_build >/dev/null
  # One scratch folder for every target of this run: a target that crashes cannot remove its own.
  local scratch_base=/dev/shm
  [ -d /dev/shm ] && [ -w /dev/shm ] || scratch_base=${TMPDIR:-/tmp}
  if [ -z "${POMELIX_FUZZ_TMP:-}" ]; then
    POMELIX_FUZZ_TMP=$(mktemp -d "$scratch_base/pomelix-fuzz.XXXXXX")
    export POMELIX_FUZZ_TMP
    cleanup_dirs+=("$POMELIX_FUZZ_TMP")
  fi
  trap 'rm -rf "${cleanup_dirs[@]}"' EXIT
  case $mode in
    list) printf '%s\n' "${all_targets[@]}" ;;
    smoke)
      seconds=${1:-20}
      # A fresh working folder: the smoke run never adds to the committed corpus.
      work=$(mktemp -d "${TMPDIR:-/tmp}/pomelix-fuzz-smoke.XXXXXX")
      cleanup_dirs+=("$work")
      smoke=()
      for t in "${all_targets[@]}"; do
        if is_known_failing "$t"; then
          echo "fuzz smoke: $t left out (known fault, see fuzz/README.md)"
        else
          smoke+=("$t")
        fi
      done
      echo "fuzz smoke: ${#smoke[@]} targets, ${seconds} s each, $parallel at once"
      run_all "$seconds" "$work" "${smoke[@]}"
      ;;
    merge)
      t=${1:?usage: scripts/fuzz.sh --merge TARGET}
      mapfile -t flags < <(fuzz_flags "$t")
      before=$(find "fuzz/corpus/$t" -type f | wc -l)
      LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=fuzz/lsan.supp:print_suppressions=0} \
        "$build/fuzz/fuzz_$t" "${flags[@]}" -merge=1 -use_counters=0 -max_len=4096 "fuzz/corpus/$t" "$build/corpus/$t" \
        >"$build/logs/$t.merge.log" 2>&1
      after=$(find "fuzz/corpus/$t" -type f | wc -l)
      echo "$t: $before -> $after inputs, $(du -sh "fuzz/corpus/$t" | cut -f1) (log $build/logs/$t.merge.log)"
      ;;
    run)
      target=${1:-all}
      seconds=${2:-600}
      if [ "$target" = all ]; then
        targets=("${all_targets[@]}")
      else
        IFS=, read -r -a targets <<< "$target"
        for t in "${targets[@]}"; do
          if ! printf '%s\n' "${all_targets[@]}" | grep -qx "$t"; then
            echo "unknown target $t; targets: ${all_targets[*]}" >&2
            exit 2
          fi
        done
      fi
      echo "fuzz: ${#targets[@]} target(s), ${seconds} s each, $parallel at once"
      run_all "$seconds" "$build/corpus" "${targets[@]}"
      ;;
  esac
}

main "$@"
exit
