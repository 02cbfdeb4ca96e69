#!/usr/bin/env bash
# Configures and builds one build type into build/<type>. Usage: scripts/build.sh Release|Debug|Sanitize [cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."
type=${1:-Release}
shift || true
dir=build/$(echo "$type" | tr '[:upper:]' '[:lower:]')
jobs=${POMELIX_JOBS:-$(nproc)}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
cmake --build "$dir" -j "$jobs"
