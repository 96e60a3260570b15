#!/usr/bin/env bash
# Fails when a source file includes a header of a layer it may not reach: every include points toward the core.
# Usage: check_layers.sh SRC_DIR
set -euo pipefail
src=${1:?source folder}
cd "$src"

# folder → the project folders its files may include (besides their own)
declare -A allowed=(
  [core/common]=""
  [core/device]="core/common"
  [core/firmware]="core/common"
  [core/course]="core/common core/firmware"
  [core/playdata]="core/common"
  [core/rounds]="core/common core/playdata"
  # The sync runs the import job on the link the front end opened: it names the link and calls the job.
  [core/sync]="core/common core/device core/playdata core/rounds core/jobs"
  [core/logs]="core/common"
  [core/jobs]="core/common core/device core/firmware core/course core/playdata core/rounds core/logs"
  [core/sim]="core/common core/device core/firmware core/course core/playdata core/logs"
  [pages]="core/common core/device core/firmware core/course core/playdata core/rounds core/logs core/jobs"
  [options]="core/common core/device core/sim"
  [cli]="core/common core/device core/firmware core/course core/playdata core/rounds core/sync core/logs core/jobs core/sim options"
  [gui/controls]=""
  [gui]="core/common core/device core/firmware core/course core/playdata core/rounds core/logs core/jobs core/sim pages options gui/controls"
)

failures=0
while IFS= read -r file; do
  folder=$(dirname "$file")
  if [[ -z ${allowed[$folder]+set} ]]; then
    echo "$file: folder $folder has no place in the layers" >&2
    failures=$((failures + 1))
    continue
  fi
  while IFS= read -r included; do
    target=$(dirname "$included")
    [[ $target == "$folder" ]] && continue
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "$file: includes $included, outside what $folder may use" >&2
      failures=$((failures + 1))
    fi
  done < <(sed -nE 's/^#include "([a-z_/]+\/[a-z0-9_]+\.h)".*/\1/p' "$file")
  # Qt only in the window.
  if [[ $folder != gui* ]] && grep -qE '^#include <Q[A-Za-z]*>|^#include <Qt' "$file"; then
    echo "$file: includes Qt outside src/gui" >&2
    failures=$((failures + 1))
  fi
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)

if ((failures)); then
  echo "layer check: $failures include(s) point up or sideways" >&2
  exit 1
fi
echo "layer check: every include points toward the core"
