#!/usr/bin/env bash
# The layer check itself: a tree whose core includes a page header, or Qt, or with a folder the table does not
# know, is refused; a clean tree passes.
set -euo pipefail
check=${1:?check_layers.sh}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/src/core/common" "$dir/src/pages"
printf 'core/common zomera_common\npages       zomera_pages   core/common\n' > "$dir/src/layers.txt"
printf '#include "core/common/result.h"\n#include <vector>\n' > "$dir/src/pages/presenter.h"
printf '#pragma once\n' > "$dir/src/core/common/result.h"
bash "$check" "$dir/src" >/dev/null 2>&1 || { echo "a clean tree was refused" >&2; exit 1; }
printf '#include "pages/presenter.h"\n' > "$dir/src/core/common/upward.h"
if bash "$check" "$dir/src" >/dev/null 2>&1; then echo "an upward include passed" >&2; exit 1; fi
rm "$dir/src/core/common/upward.h"
printf '#include <QString>\n' > "$dir/src/core/common/qt.h"
if bash "$check" "$dir/src" >/dev/null 2>&1; then echo "Qt in the core passed" >&2; exit 1; fi
rm "$dir/src/core/common/qt.h"
mkdir "$dir/src/stray" && printf '#pragma once\n' > "$dir/src/stray/loose.h"
if bash "$check" "$dir/src" >/dev/null 2>&1; then echo "a folder outside the layers passed" >&2; exit 1; fi
echo "layer check refuses upward includes, Qt in the core and folders outside the layers"
