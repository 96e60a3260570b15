#!/bin/sh
# Validates the AppStream metadata with appstreamcli (no network) and checks that every screenshot it names is a
# picture in docs/. Usage: metainfo.sh METAINFO DOCS_DIR
set -eu
metainfo=$1
docs=$2
fail() { echo "metainfo: $*" >&2; exit 1; }

appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate failed"
images=$(sed -n 's|.*<image>.*/docs/\([^<]*\)</image>.*|\1|p' "$metainfo")
[ -n "$images" ] || fail "no screenshot"
for image in $images; do
  [ -f "$docs/$image" ] || fail "screenshot $image is not in docs/"
done
grep -q '<url type="homepage">' "$metainfo" && fail "a homepage is named, and the project has none yet"
exit 0
