#!/usr/bin/env bash
# Fetches Debian source packages into a folder without touching the machine's apt setup: a
# private source list (the machine's own archives, as deb-src), lists and cache of its own.
# Usage: fetch_sources.sh CACHE_DIR PACKAGE...   Prints "PACKAGE VERSION DIR" for each.
set -euo pipefail
cache=$1
shift
apt_dir=$cache/apt
mkdir -p "$apt_dir/sources.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$cache/src"

# The machine's archives as deb-src entries: deb822 files with "Types: deb" become deb-src,
# one-line entries "deb ..." become "deb-src ...".
rm -f "$apt_dir/sources.d/"*
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed -E 's/^Types:[[:space:]]*deb([[:space:]]|$)/Types: deb-src\1/' "$f" > "$apt_dir/sources.d/$(basename "$f")"
done
: > "$apt_dir/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" >> "$apt_dir/sources.list"
done

apt_opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=$apt_dir/sources.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
stamp=$apt_dir/lists/.updated
if [ ! -f "$stamp" ] || [ -n "$(find "$stamp" -mmin +1440 2>/dev/null)" ]; then
  apt-get "${apt_opts[@]}" update -qq >&2
  touch "$stamp"
fi

for pkg in "$@"; do
  version=$(apt-cache "${apt_opts[@]}" showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1)
  if [ -z "$version" ]; then
    echo "fetch_sources: no source package $pkg in the machine's archives" >&2
    exit 1
  fi
  dir=$cache/src/$pkg-$version
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$cache/src/tmp-$pkg"
    mkdir -p "$cache/src/tmp-$pkg"
    (cd "$cache/src/tmp-$pkg" && apt-get "${apt_opts[@]}" source -qq "$pkg=$version" >&2)
    tree=$(find "$cache/src/tmp-$pkg" -mindepth 1 -maxdepth 1 -type d | head -1)
    mv "$tree" "$dir"
    rm -rf "$cache/src/tmp-$pkg"
    touch "$dir/.unpacked"
  fi
  echo "$pkg $version $dir"
done
