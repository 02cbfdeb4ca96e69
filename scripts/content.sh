#!/usr/bin/env bash
# Regenerates every generated file of the content, each tool after the ones it reads, or checks
# that the committed files are what the tools make now (docs/content-tools.md has the table).
#
#   scripts/content.sh [STEP...]            regenerate every step (or the named ones), in order
#   scripts/content.sh --check [STEP...]    write nothing; exit 1 naming every stale file
#   scripts/content.sh --list               the steps, in order
# Options:
#   --build DIR      where the game and skinicons are built (default build/release); the two
#                    targets are built there first unless --pomelix / --skinicons name binaries
#   --pomelix BIN, --skinicons BIN          use these binaries
#   --except STEP    leave a step out (may be repeated)
#   --jobs N         checks run side by side (default $POMELIX_JOBS, else 2)
# Exit status: 0 up to date, 1 stale or broken, 2 bad usage, 77 when nothing failed but a step
# could not run here (skinicons without a GL context).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

STEPS=(schema fruits skins skin_icons ui sounds looks levels game_scene dialogs)
declare -A ABOUT=(
  [schema]="tools/levelkit/schema.json from the built game's component registrations"
  [fruits]="fruit meshes, flesh textures and the fruits manifest (tools/fruitgen)"
  [skins]="skin templates, cut-face materials and the skin table, from the manifest (tools/skins)"
  [skin_icons]="the skin icon atlas, rendered from the skin templates (tools/skinicons)"
  [ui]="the UI atlases, from SVG sources (tools/uiart)"
  [sounds]="every sound, from its recipe (tools/soundgen)"
  [looks]="the looks of the world: their materials, kerb textures and Look templates (tools/gamescene/looks.py)"
  [levels]="props, prefabs, levels and the level table (tools/levelkit), then the validator"
  [game_scene]="the game scene's meshes and materials and the scene file (tools/gamescene)"
  [dialogs]="the dialog templates and their terms; the skin store's pages follow the skin table (tools/dialogs)"
)

usage() {
  sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

check=0
list=0
build=build/release
pomelix=""
skinicons=""
jobs=${POMELIX_JOBS:-2}
chosen=()
except=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --check) check=1 ;;
    --list) list=1 ;;
    --build) build=${2:?--build needs a folder}; shift ;;
    --pomelix) pomelix=${2:?--pomelix needs a binary}; shift ;;
    --skinicons) skinicons=${2:?--skinicons needs a binary}; shift ;;
    --except) except+=("${2:?--except needs a step}"); shift ;;
    --jobs) jobs=${2:?--jobs needs a number}; shift ;;
    -h|--help) usage ;;
    -*) echo "content: unknown option $1" >&2; usage ;;
    *) chosen+=("$1") ;;
  esac
  shift
done

if [[ $list -eq 1 ]]; then
  for s in "${STEPS[@]}"; do printf '%-11s %s\n' "$s" "${ABOUT[$s]}"; done
  exit 0
fi
for s in "${chosen[@]}" "${except[@]}"; do
  [[ -n ${ABOUT[$s]:-} ]] || { echo "content: no step $s (scripts/content.sh --list)" >&2; exit 2; }
done
run=()
for s in "${STEPS[@]}"; do
  if [[ ${#chosen[@]} -gt 0 && ! " ${chosen[*]} " =~ " $s " ]]; then continue; fi
  if [[ " ${except[*]} " =~ " $s " ]]; then continue; fi
  run+=("$s")
done

# A python3 that has Pillow: Debian's modules are seen only by Debian's own interpreter.
python=${POMELIX_PYTHON:-}
if [[ -z $python ]]; then
  for candidate in python3 /usr/bin/python3; do
    if command -v "$candidate" >/dev/null && "$candidate" -c "import PIL" 2>/dev/null; then
      python=$candidate
      break
    fi
  done
fi
if [[ -z $python ]]; then
  echo "content: no python3 with Pillow; install python3-pil (scripts/setup.sh)" >&2
  exit 1
fi
export PYTHONDONTWRITEBYTECODE=1  # a check writes nothing, not even byte code

needs() { [[ " ${run[*]} " =~ " $1 " ]]; }
# The C++ tools: given, or built in the build folder (only the targets needed).
targets=()
if needs schema && [[ -z $pomelix ]]; then pomelix=$build/app/pomelix; targets+=(pomelix); fi
if needs skin_icons && [[ -z $skinicons ]]; then skinicons=$build/tools/skinicons/skinicons; targets+=(skinicons); fi
if [[ ${#targets[@]} -gt 0 ]]; then
  if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOMELIX_BUILD_BENCH=OFF >/dev/null || exit 1
  fi
  cmake --build "$build" -j "${POMELIX_JOBS:-$(nproc)}" --target "${targets[@]}" >/dev/null ||
    { echo "content: building ${targets[*]} in $build failed" >&2; exit 1; }
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A copy of the sources and the content to regenerate into, for tools without a check of their own.
fresh_copy() {
  local dir=$1
  mkdir -p "$dir"
  cp -r tools assets "$dir"/
}

# Files of the copy's assets/ that differ from the committed ones, or that are new there.
compare_assets() {
  local copy=$1 stale=0 line
  while IFS= read -r line; do
    case $line in
      "Files "*)
        line=${line#Files }
        echo "STALE ${line%% and *} differs from a fresh build"
        stale=1 ;;
      "Only in $copy/assets"*)
        line=${line#Only in $copy/}
        echo "STALE ${line%%: *}/${line#*: } is made but not committed"
        stale=1 ;;
    esac
  done < <(cd "$copy" && diff -rq assets "$root/assets" | sed "s|$root/||g")
  return $stale
}

# step_<name> MODE: regenerates (MODE=make) or checks (MODE=check) one step; its output goes to
# stdout; a non-zero status means stale or broken (77: could not run here).
step_schema() {
  local data=$scratch/schema-data out=$scratch/schema.json
  "$pomelix" --dump-components "$out" --data-dir "$data" 2>"$scratch/schema.log" ||
    { cat "$scratch/schema.log"; return 1; }
  if [[ $1 == check ]]; then
    if ! cmp -s "$out" tools/levelkit/schema.json; then
      echo "STALE tools/levelkit/schema.json is not what the built game registers:"
      diff -u tools/levelkit/schema.json "$out" | head -40
      return 1
    fi
    echo "tools/levelkit/schema.json is up to date"
  else
    cmp -s "$out" tools/levelkit/schema.json && echo "same  tools/levelkit/schema.json" && return 0
    cp "$out" tools/levelkit/schema.json && echo "wrote tools/levelkit/schema.json"
  fi
}

# The tool's own flag for a check: its --check builds in memory or in a temporary folder.
flag() { [[ $1 == check ]] && echo --check; }

step_fruits() { "$python" tools/fruitgen/fruitgen.py $(flag "$1"); }
step_skins() { "$python" tools/skins/skingen.py $(flag "$1"); }
step_ui() { "$python" tools/uiart/uiart.py $(flag "$1"); }
step_sounds() { "$python" tools/soundgen/soundgen.py $(flag "$1"); }

step_skin_icons() {
  # Within render noise a fresh render is the committed atlas: rewrite it only when it is not.
  "$skinicons" --check --assets assets
  local status=$?
  [[ $1 == check || $status -eq 0 || $status -eq 77 ]] && return $status
  "$skinicons" --assets assets
}

step_looks() { "$python" tools/gamescene/looks.py $(flag "$1"); }

step_levels() {
  local dir=.
  if [[ $1 == check ]]; then
    dir=$scratch/levels
    fresh_copy "$dir"
  fi
  (cd "$dir" && "$python" tools/levelkit/props.py && "$python" tools/levelkit/prefabs.py &&
    "$python" tools/levelkit/levelgen.py) || return 1
  if [[ $1 == check ]]; then compare_assets "$dir" || return 1; fi
}

step_game_scene() {
  "$python" tools/gamescene/scenegen.py $(flag "$1") && "$python" tools/gamescene/scenefile.py $(flag "$1")
}

step_dialogs() {
  "$python" tools/dialogs/dialoggen.py $(flag "$1")
}

declare -A status took
run_step() {
  local s=$1 mode=$2 start=$SECONDS
  "step_$s" "$mode" >"$scratch/$s.out" 2>&1
  echo $? >"$scratch/$s.status"
  echo $((SECONDS - start)) >"$scratch/$s.seconds"
}

report() {
  local s=$1 code
  code=$(cat "$scratch/$s.status")
  status[$s]=$code
  took[$s]=$(cat "$scratch/$s.seconds")
  case $code in
    0) printf 'ok      %-11s %3ss\n' "$s" "${took[$s]}" ;;
    77) printf 'NOT RUN %-11s %3ss  (it needs a GL context)\n' "$s" "${took[$s]}" ;;
    *) printf 'FAILED  %-11s %3ss  %s\n' "$s" "${took[$s]}" "${ABOUT[$s]}"
       grep -E 'STALE|FAIL|differ|out of date|stale|missing|changed|problem|Error|error' "$scratch/$s.out" | head -40 |
         sed 's/^/          /'
       echo "          (all of it: scripts/content.sh --check $s)" ;;
  esac
}

touch "$scratch/started"
if [[ $check -eq 1 ]]; then
  # The checks are independent (each compares with the committed files): run them side by side.
  running=0
  for s in "${run[@]}"; do
    run_step "$s" check &
    running=$((running + 1))
    if [[ $running -ge $jobs ]]; then wait -n; running=$((running - 1)); fi
  done
  wait
  for s in "${run[@]}"; do report "$s"; done
  [[ ${#chosen[@]} -gt 0 ]] && for s in "${run[@]}"; do [[ ${status[$s]} -ne 0 ]] && cat "$scratch/$s.out"; done
  # A check that wrote into the sources or the content would hide what it should find.
  # (Python's byte code, which other tests may write beside the tools meanwhile, is no content.)
  wrote=$(find tools assets -newer "$scratch/started" -not -type d -not -path '*/__pycache__/*' 2>/dev/null | head -5)
  if [[ -n $wrote ]]; then
    echo "FAILED  the check wrote into the tree:"
    echo "$wrote" | sed 's/^/          /'
    exit 1
  fi
else
  for s in "${run[@]}"; do
    echo "== $s: ${ABOUT[$s]}"
    run_step "$s" make
    sed 's/^/   /' "$scratch/$s.out" | tail -n 30
    report "$s"
    [[ ${status[$s]} -eq 0 || ${status[$s]} -eq 77 ]] || { echo "content: stopped at $s" >&2; exit 1; }
  done
fi

worst=0
for s in "${run[@]}"; do
  case ${status[$s]} in
    0) ;;
    77) [[ $worst -eq 0 ]] && worst=77 ;;
    *) worst=1 ;;
  esac
done
exit $worst
