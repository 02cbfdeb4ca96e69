#!/usr/bin/env bash
# Builds the game's C and C++ libraries for the browser from Debian's source packages with
# emscripten, each into its own prefix under CACHE/lib/<package>-<version>-<key>, where the key
# hashes the compiler, the flags and the keys of the libraries it is built against: a second
# build reuses what is there. Prints the prefixes, one a line, in link order.
# Usage: build_deps.sh CACHE_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=$1
jobs=${POMELIX_JOBS:-$(nproc)}
export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}

# emcmake's default emulator passes node a flag that newer node versions refuse; configure
# checks that run a test program use plain node.
# Same flags for every library: size-conscious optimisation, no threads.
cflags="-O2"
toolchain=$(emcc --version | head -1)
declare -A version srcdir key prefix
while read -r pkg ver dir; do
  version[$pkg]=$ver
  srcdir[$pkg]=$dir
done < <("$here/fetch_sources.sh" "$cache" libsdl2 libsdl2-mixer libsdl2-ttf freetype libogg libvorbis bullet sqlite3)

# make_key PKG "DEPS" [build args...]: the prefix of PKG, named by a hash of what decides its
# output (compiler, flags, source version, build arguments, the keys of its dependencies).
make_key() {
  local pkg=$1 deps=$2
  shift 2
  local depkeys="" r=""
  for d in $deps; do
    depkeys+=" ${key[$d]}"
    r+="${r:+;}${prefix[$d]}"
  done
  key[$pkg]=$(printf '%s\n' "$toolchain" "$cflags" "${version[$pkg]}" "$depkeys" "$*" | sha256sum | cut -c1-12)
  prefix[$pkg]=$cache/lib/$pkg-${version[$pkg]}-${key[$pkg]}
  DEP_ROOTS=$r
}

# cmake_lib PKG "DEPS" [cmake args...]: configure, build and install a CMake project into its prefix.
cmake_lib() {
  local pkg=$1
  make_key "$@"
  shift 2
  local out=${prefix[$pkg]}
  mkdir -p "$cache/lib"
  [ -f "$out/.done" ] && return 0
  echo "web deps: building $pkg ${version[$pkg]}" >&2
  rm -rf "$out" "$out.build"
  emcmake cmake -S "${srcdir[$pkg]}" -B "$out.build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$cflags" -DCMAKE_CXX_FLAGS_RELEASE="$cflags" \
    -DCMAKE_INSTALL_PREFIX="$out" -DBUILD_SHARED_LIBS=OFF -DCMAKE_FIND_ROOT_PATH="$DEP_ROOTS" \
    -DCMAKE_PREFIX_PATH="$DEP_ROOTS" -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" "$@" > "$out.log" 2>&1 || { tail -30 "$out.log" >&2; exit 1; }
  cmake --build "$out.build" -j "$jobs" >> "$out.log" 2>&1 || { tail -30 "$out.log" >&2; exit 1; }
  cmake --install "$out.build" >> "$out.log" 2>&1 || { tail -30 "$out.log" >&2; exit 1; }
  rm -rf "$out.build"
  touch "$out/.done"
}


# Only what the game uses: video (the canvas and its WebGL context), events, audio, timers; no 2D
# renderer, joysticks, haptics, sensors or power queries.
cmake_lib libsdl2 "" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_RENDER=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF

# CMake's type-size check reads the sizes out of the linked test program, which emscripten puts
# in the .wasm beside it: give wasm32's sizes.
sizes=()
for t in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
  sizes+=("-DHAVE_${t%%:*}_SIZE=TRUE" "-D${t%%:*}_SIZE=${t##*:}")
done
cmake_lib libogg "" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF "${sizes[@]}"

cmake_lib libvorbis "libogg" -DBUILD_TESTING=OFF

cmake_lib freetype "" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

cmake_lib libsdl2-ttf "libsdl2 freetype" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2TTF_HARFBUZZ=OFF

# The game decodes Ogg Vorbis itself (libvorbisfile) and hands SDL_mixer PCM to mix: the mixer
# needs no decoder of its own.
cmake_lib libsdl2-mixer "libsdl2" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_CMD=OFF

# Bullet: only its collision library and LinearMath, which is all the game links, with their
# headers in the layout Bullet installs them (include/bullet/...).
bullet_args=(-DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_BULLET3=OFF
  -DUSE_GRAPHICAL_BENCHMARK=OFF)
make_key bullet "" "${bullet_args[@]}" BulletCollision LinearMath
out=${prefix[bullet]}
if [ ! -f "$out/.done" ]; then
  echo "web deps: building bullet ${version[bullet]}" >&2
  rm -rf "$out" "$out.build"
  mkdir -p "$out/lib" "$out/include/bullet"
  { emcmake cmake -S "${srcdir[bullet]}" -B "$out.build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_FLAGS_RELEASE="$cflags" -DCMAKE_CXX_FLAGS_RELEASE="$cflags" -DBUILD_SHARED_LIBS=OFF \
      -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" "${bullet_args[@]}" &&
    cmake --build "$out.build" -j "$jobs" --target BulletCollision LinearMath; } > "$out.log" 2>&1 ||
    { tail -30 "$out.log" >&2; exit 1; }
  cp "$out.build/src/BulletCollision/libBulletCollision.a" "$out.build/src/LinearMath/libLinearMath.a" "$out/lib/"
  (cd "${srcdir[bullet]}/src" && find . -name '*.h' -exec cp --parents {} "$out/include/bullet/" \;)
  rm -rf "$out.build"
  touch "$out/.done"
fi

# SQLite: the amalgamation is generated on the host (it needs tclsh), then compiled with emcc.
make_key sqlite3 "" "-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION"
out=${prefix[sqlite3]}
if [ ! -f "$out/.done" ]; then
  echo "web deps: building sqlite3 ${version[sqlite3]}" >&2
  rm -rf "$out" "$out.build"
  mkdir -p "$out.build" "$out/include" "$out/lib/pkgconfig"
  (cd "$out.build" && "${srcdir[sqlite3]}/configure" --disable-tcl > "$out.log" 2>&1 &&
   make sqlite3.c >> "$out.log" 2>&1) || { tail -30 "$out.log" >&2; exit 1; }
  # One thread, no extensions to load: the store is the only user.
  emcc $cflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_FOREIGN_KEYS=1 \
    -c "$out.build/sqlite3.c" -o "$out.build/sqlite3.o"
  emar rcs "$out/lib/libsqlite3.a" "$out.build/sqlite3.o"
  cp "$out.build/sqlite3.h" "$out.build/sqlite3ext.h" "$out/include/"
  cat > "$out/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$out
Name: SQLite
Description: SQL database engine
Version: ${version[sqlite3]%%-*}
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
PC
  rm -rf "$out.build"
  touch "$out/.done"
fi

for pkg in libsdl2 libogg libvorbis freetype libsdl2-ttf libsdl2-mixer bullet sqlite3; do
  echo "${prefix[$pkg]}"
done
