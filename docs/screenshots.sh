#!/usr/bin/env bash
# Pictures of the window's four tabs with the demo watch connected, for the README: docs/page-*.png.
# Run from the repository after a build in build/ (cmake -S . -B build -G Ninja && cmake --build build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZOMERA_BUILD_DIR:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
  "$build/tests/gui/window_probe" --window-title "Korrin ZOMERA For TD-Lumoband BLE" --tab-screenshots "$work" \
  -- "$build/src/gui/zomera" --demo
names=(play-data course-data firmware information)
for tab in 0 1 2 3; do
  cp "$work/tab-$tab.png" "docs/page-${names[$tab]}.png"
done
echo "docs/page-{play-data,course-data,firmware,information}.png written"
