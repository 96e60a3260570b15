#!/usr/bin/env bash
# Pictures of the window's five tabs with the demo watch connected, for the README: docs/page-*.png, in Japanese
# and in English, at the screen's own scale and at 2× (QT_SCALE_FACTOR=2); and the round window of the demo's
# 9-hole round, docs/round-window{,-en}.png. The round library is a fresh one holding the demo watch's rounds.
# Run from the repository after a build in build/ (cmake -S . -B build -G Ninja && cmake --build build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZOMERA_BUILD_DIR:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
names=(play-data course-data firmware information rounds)
export XDG_DATA_HOME="$work/data"
"$build/src/cli/zomera-cli" --demo import "$work/import.csv" >/dev/null

# shoot SUFFIX SCALE LOCALE [TAB-CENTRES]: the five tabs as docs/page-NAME${SUFFIX}.png, and at 1x the round
# window as docs/round-window${SUFFIX}.png; the tab items' centres across the window at 1x for a language whose tab
# texts differ from the Japanese ones.
shoot() {
  local suffix=$1 scale=$2 locale=$3 centres=${4:-} round=()
  [[ $scale == 1 ]] && round=(--round-window-screenshot "docs/round-window${suffix}.png")
  rm -f "$work"/tab-*.png
  XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1200x24" \
    "$build/tests/gui/window_probe" --window-title "Korrin ZOMERA For TD-Lumoband BLE" --tab-screenshots "$work" \
    --scale "$scale" ${centres:+--tab-centres "$centres"} "${round[@]}" -- env LC_ALL= LC_MESSAGES= LANG="$locale" QT_SCALE_FACTOR="$scale" "$build/src/gui/zomera" --demo
  for tab in 0 1 2 3 4; do
    cp "$work/tab-$tab.png" "docs/page-${names[$tab]}${suffix}.png"
  done
}

shoot "" 1 C.UTF-8
english_tabs=60,162,290,416,508
shoot "-en" 1 en_US.UTF-8 "$english_tabs"
shoot "@2x" 2 C.UTF-8
shoot "-en@2x" 2 en_US.UTF-8 "$english_tabs"
echo "docs/page-{play-data,course-data,firmware,information,rounds}{,-en,@2x,-en@2x}.png and docs/round-window{,-en}.png written"
