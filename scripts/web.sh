#!/usr/bin/env bash
# Builds the game for the browser into build/web/ (index.html, pomelix.js, pomelix.wasm, the packed
# content, the page's manifest, icons and service worker), or serves that folder.
#   scripts/web.sh                    build (installs the Debian packages it needs)
#   scripts/web.sh --serve [ADDR:PORT]  serve build/web (127.0.0.1:8080 by default)
# Libraries built from Debian's source packages are kept under ~/.cache/pomelix-web/
# (POMELIX_WEB_CACHE), keyed by version and flags. POMELIX_UNITY=ON: a unity build (see
# scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
site=build/web

if [ "${1:-}" = "--serve" ]; then
  exec /usr/bin/python3 scripts/web/serve.py "$site" "${2:-127.0.0.1:8080}"
fi

POMELIX_EXTRA_PACKAGES="$(grep -v '^\s*#' scripts/web/packages.txt | tr '\n' ' ')" scripts/setup.sh
cache=${POMELIX_WEB_CACHE:-$HOME/.cache/pomelix-web}
jobs=${POMELIX_JOBS:-$(nproc)}
# emscripten runs its JavaScript tools on the node found on PATH; they need Debian's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}
start=$(date +%s)

mapfile -t prefixes < <(scripts/web/build_deps.sh "$cache")
deps=$(IFS=';'; echo "${prefixes[*]}")
echo "== web: libraries ready ($(( $(date +%s) - start )) s)"

mkdir -p build
emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOMELIX_BUILD_TESTS=OFF \
  -DCMAKE_UNITY_BUILD="${POMELIX_UNITY:-OFF}" -DPOMELIX_BUILD_BENCH=OFF -DPOMELIX_BUILD_TOOLS=OFF -DPOMELIX_WEB_DEPS="$deps" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" > build/web-build.configure.log 2>&1 ||
  { tail -40 build/web-build.configure.log; exit 1; }
cmake --build build/web-build -j "$jobs" --target pomelix
echo "== web: game built ($(( $(date +%s) - start )) s)"

mkdir -p "$site"
/usr/bin/python3 scripts/web/make_site.py --build build/web-build --assets assets --site "$site"
echo "== web: $site ready ($(( $(date +%s) - start )) s)"
