#!/usr/bin/env bash
# Configures and builds one build type into build/<type>. Usage: scripts/build.sh Release|Debug|Sanitize [cmake args...]
# POMELIX_UNITY=ON compiles each target's sources in batches (CMake's unity build): about half the
# compile work from cold, which is what scripts/test.sh wants for its builds after Release; a
# developer's edit-build loop is better off without it (the default).
set -euo pipefail
cd "$(dirname "$0")/.."
type=${1:-Release}
shift || true
dir=build/$(echo "$type" | tr '[:upper:]' '[:lower:]')
jobs=${POMELIX_JOBS:-$(nproc)}
# Given every time, so that an earlier run's choice does not stay in the build folder's cache.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DCMAKE_UNITY_BUILD="${POMELIX_UNITY:-OFF}" "$@" >/dev/null
cmake --build "$dir" -j "$jobs"
