#!/usr/bin/env bash
# Window figures under Xvfb with the demo watch: time from process start to the window shown (five starts),
# then CPU used while idle with the watch connected and resident memory.
# Usage: bench/window_bench.sh [IDLE_SECONDS]   (default 60; needs a build with tests: build/ or $ZOMERA_BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZOMERA_BUILD_DIR:-build}
idle=${1:-60}
probe=$build/tests/gui/window_probe
window=$build/src/gui/zomera
title="Korrin ZOMERA For TD-Lumoband BLE"
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb

for run in 1 2 3 4 5; do
  xvfb-run -a -s "-screen 0 1024x768x24" "$probe" --window-title "$title" -- "$window" --demo | grep 'window shown'
done
xvfb-run -a -s "-screen 0 1024x768x24" "$probe" --window-title "$title" --idle "$idle" -- "$window" --demo
