#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh Release -DPOMELIX_BUILD_TESTS=OFF -DPOMELIX_BUILD_BENCH=OFF
exec build/release/app/pomelix "$@"
