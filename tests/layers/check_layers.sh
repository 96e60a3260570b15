#!/usr/bin/env bash
# Fails when a source file includes a header of a layer it may not reach (every include points toward the core),
# when a file sits in a folder the layer table does not know, or when Qt is included outside src/gui.
# Usage: check_layers.sh SRC_DIR [LAYER_TABLE]   (the table defaults to SRC_DIR/layers.txt)
set -euo pipefail
src=${1:?source folder}
table=$(realpath "${2:-$src/layers.txt}")
cd "$src"
mapfile -t files < <(find . \( -name '*.h' -o -name '*.cpp' \) -printf '%P\n' | sort)

# One awk over every file: the table first, then each file's folder and includes.
awk -v table="$table" '
  function folder_of(path) { sub(/\/[^\/]*$/, "", path); return path }
  function fail(text) { print text > "/dev/stderr"; failures++ }
  BEGIN {
    while ((getline line < table) > 0) {
      if (line ~ /^#/ || line !~ /[a-z]/) continue
      n = split(line, fields, /[ \t]+/)
      known[fields[1]] = 1
      for (i = 3; i <= n; i++) allowed[fields[1], fields[i]] = 1
    }
    if (length(known) == 0) fail("layer check: no layers in " table)
  }
  FNR == 1 {
    folder = folder_of(FILENAME)
    if (!(folder in known)) fail(FILENAME ": folder " folder " has no place in the layers")
  }
  /^#include </ && $2 ~ /^<(Q[A-Za-z]*|Qt)/ && folder !~ /^gui/ { fail(FILENAME ": includes Qt outside src/gui") }
  /^#include "[a-z_\/]+\/[a-z0-9_]+\.h"/ {
    header = $2; gsub(/"/, "", header); target = folder_of(header)
    if (target != folder && (folder in known) && !((folder, target) in allowed))
      fail(FILENAME ": includes " header ", outside what " folder " may use")
  }
  END {
    if (failures) { print "layer check: " failures " problem(s): includes must point toward the core" > "/dev/stderr"; exit 1 }
    print "layer check: every include points toward the core"
  }' "${files[@]}"
