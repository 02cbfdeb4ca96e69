#!/usr/bin/env bash
# Regenerates the pictures in docs/screenshots/: the game in play (offscreen, with the real
# renderer) in each look of the world, every skin's icon, the widget demo, every dialog (again in
# English in en/) and the cut fruits. Builds Release first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh Release -DPOMELIX_BUILD_BENCH=OFF
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
out=docs/screenshots
mkdir -p "$out"
bin=build/release/app/pomelix
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The start screen of level 1, waiting for the swipe.
printf '%s\n' '{"at": 1.5, "screenshot": "'"$out"'/game_start.png"}' '{"at": 1.6, "quit": true}' > "$tmp/start.jsonl"
"$bin" --offscreen --seed 5 --data-dir "$tmp/start" --script "$tmp/start.jsonl" 2>/dev/null

# The bot plays: mid-level after a cut, the result screen, the next levels.
printf '%s\n' \
  '{"at": 8.0, "screenshot": "'"$out"'/game_level1.png"}' \
  '{"at": 11.0, "screenshot": "'"$out"'/game_finish.png"}' \
  '{"at": 14.0, "screenshot": "'"$out"'/game_result.png"}' \
  '{"at": 20.0, "screenshot": "'"$out"'/game_level2.png"}' \
  '{"at": 41.0, "screenshot": "'"$out"'/game_interstitial.png"}' \
  '{"at": 50.0, "screenshot": "'"$out"'/game_level4.png"}' \
  '{"at": 50.1, "quit": true}' > "$tmp/play.jsonl"
"$bin" --offscreen --autoplay --seed 5 --data-dir "$tmp/play" --script "$tmp/play.jsonl" 2>/dev/null

# Later levels of the campaign and one level of each look of the world, each with another skin,
# from a stored record at that level: level, skin, picture.
for shot in "12 4 level12" "24 9 level24" "33 13 level33" "40 17 level40" "7 19 look_orchard" "16 20 look_beach" \
            "27 21 look_candy" "33 22 look_snow" "46 23 look_night_market" "100 24 look_finale"; do
  set -- $shot
  python3 -c 'import sys; sys.path.insert(0, "tools/levelkit"); import botrun; botrun.prepare_record(sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))' \
    "$bin" "$tmp/$3" "$1" "$2"
  printf '%s\n' '{"at": 7.0, "screenshot": "'"$out"'/'"$3"'.png"}' '{"at": 7.1, "quit": true}' > "$tmp/$3.jsonl"
  "$bin" --offscreen --autoplay --seed 5 --data-dir "$tmp/$3" --script "$tmp/$3.jsonl" 2>/dev/null
done

# Every skin's store icon on store-like cells.
build/release/tools/skinicons/skinicons --assets assets --out "$tmp/icons" --sheet "$out/skins.png" >/dev/null 2>&1

# Every widget of the UI toolkit.
build/release/tests/engine/ui/ui_demo "$out/widgets.png" --gl 1 >/dev/null 2>&1

# Every dialog of the generator's table and the title menu, in Chinese (the default) and in English.
build/release/tests/screens/dialog_shots "$out" >/dev/null 2>&1
mkdir -p "$out/en"
build/release/tests/screens/dialog_shots "$out/en" --lang English >/dev/null 2>&1
printf '%s\n' '{"at": 1.5, "screenshot": "'"$out"'/en/game_start.png"}' '{"at": 1.6, "quit": true}' > "$tmp/start_en.jsonl"
"$bin" --offscreen --seed 5 --language English --data-dir "$tmp/start_en" --script "$tmp/start_en.jsonl" 2>/dev/null

# Every non-convex fruit cut open by the game's side cut, its cut faces turned to the camera.
build/release/tools/skinicons/skinicons --cuts "$out/skin_cuts.png" --assets assets >/dev/null 2>&1
echo "screenshots written to $out"
