#!/usr/bin/env bash
# Usage: deb_plays.sh BUILD_DIR CMAKE. Packs the build with cpack, unpacks the .deb with dpkg-deb
# into a temporary folder and checks what a player's machine would get: the binary, the content,
# the desktop entry; the unpacked binary plays one level headless from there and says which
# content folder it used; with the content gone it fails naming every folder it looked in.
set -euo pipefail
build=$1
cpack="$(dirname "$2")/cpack"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Gzip keeps packing cheap here; a release build keeps cpack's default.
(cd "$tmp" && "$cpack" --config "$build/CPackConfig.cmake" -B "$tmp/pkg" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$tmp/cpack.log" 2>&1) \
  || { cat "$tmp/cpack.log" >&2; fail "cpack did not make a package"; }
deb=$(ls "$tmp"/pkg/*.deb 2>/dev/null | head -n 1)
[[ -n "$deb" ]] || fail "no .deb in $tmp/pkg"
depends=$(dpkg-deb -f "$deb" Depends)
for need in libsdl2 libsqlite3 libcurl fonts-wqy-microhei; do
  [[ "$depends" == *"$need"* ]] || fail "Depends lacks $need: $depends"
done

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
bin="$root/usr/bin/pomelix"
[[ -x "$bin" ]] || fail "no executable usr/bin/pomelix in the package"
[[ -d "$root/usr/share/pomelix/Scenes" ]] || fail "no content in usr/share/pomelix"
desktop="$root/usr/share/applications/pomelix.desktop"
[[ -f "$desktop" ]] || fail "no desktop entry"
grep -qx 'Exec=pomelix' "$desktop" || fail "the desktop entry does not start pomelix"
grep -qx 'Icon=pomelix' "$desktop" || fail "the desktop entry names no icon"
if [[ -f "$root/usr/share/pomelix/Pomelix/Textures/app_icon.png" ]]; then
  [[ -f "$root/usr/share/icons/hicolor/256x256/apps/pomelix.png" ]] || fail "the app icon is not installed for the desktop entry"
fi

# No source tree beside it, no content given: the binary finds share/pomelix beside its bin/.
cd "$tmp"
env -u POMELIX_ASSETS "$bin" --headless --autoplay --levels 1 --seed 3 --data-dir "$tmp/data" \
  >"$tmp/out.txt" 2>"$tmp/err.txt" || { tail -n 20 "$tmp/err.txt" >&2; fail "the unpacked binary did not play a level"; }
grep -q "^I content folder $root/usr/share/pomelix\$" "$tmp/err.txt" || { head -n 5 "$tmp/err.txt" >&2; fail "content not taken from the unpacked package"; }
grep -q '^E ' "$tmp/err.txt" && { grep '^E ' "$tmp/err.txt" >&2; fail "error lines in the run"; }

# Without the content: exit 1 and one error naming each folder it looked in.
mv "$root/usr/share/pomelix" "$root/usr/share/moved"
status=0
env -u POMELIX_ASSETS "$bin" --headless --frames 5 --data-dir "$tmp/data2" >/dev/null 2>"$tmp/err2.txt" || status=$?
[[ $status -eq 1 ]] || fail "exit status $status without content, not 1"
line=$(grep '^E no game content found' "$tmp/err2.txt") || fail "no error naming the folders: $(cat "$tmp/err2.txt")"
for dir in "$root/usr/share/pomelix" "$root/usr/bin/assets" "$root/usr/assets" "/usr/share/pomelix"; do
  [[ "$line" == *" $dir;"* || "$line" == *" $dir ("* ]] || fail "the error does not name $dir: $line"
done
echo "package $(basename "$deb"): $(du -k "$deb" | cut -f1) kB; Depends: $depends"
