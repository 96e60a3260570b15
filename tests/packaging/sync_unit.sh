#!/bin/sh
# The plug-in sync user unit as systemd reads it. verify wants the program ExecStart names to exist, so the build
# is installed with a prefix inside a staging folder (the unit then names the zomera-cli installed there, which also
# shows ExecStart follows the install prefix); with DESTDIR it would name a /usr/bin that is not there. The unit
# must verify without a word for a user manager, and its condition must hold only once the user's sync.conf exists.
# A user manager needs a runtime folder, which root in a container has not: a fresh one is given.
# Exit 77 (skipped) when systemd-analyze is not installed.
# Usage: sync_unit.sh BUILD_DIR
set -eu
build=$1
command -v systemd-analyze >/dev/null || { echo "systemd-analyze is not installed: not checked"; exit 77; }
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "sync_unit: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$stage/usr" >"$stage/install.log" || { cat "$stage/install.log"; fail "install failed"; }
unit=$stage/usr/lib/systemd/user/zomera-sync.service
[ -f "$unit" ] || fail "zomera-sync.service is not installed in lib/systemd/user"
grep -qx "ExecStart=$stage/usr/bin/zomera-cli sync --wait 10" "$unit" ||
  fail "ExecStart does not start the installed zomera-cli sync: $(grep '^ExecStart=' "$unit")"
grep -qx 'Type=oneshot' "$unit" || fail "not a oneshot unit"

mkdir -m 0700 "$stage/runtime" "$stage/config"
analyze() { XDG_RUNTIME_DIR="$stage/runtime" XDG_CONFIG_HOME="$stage/config" systemd-analyze --user "$@"; }
# verify exits 0 after ignoring a line it cannot parse and only says so: any output fails too. The manual page it
# names is not in this system's manual database.
report=$(analyze verify --man=no "$unit" 2>&1) || fail "systemd-analyze verify failed: $report"
[ -z "$report" ] || fail "systemd-analyze verify: $report"

# %E is $XDG_CONFIG_HOME for a user manager, which loads the unit from its systemd/user there.
mkdir -p "$stage/config/systemd/user" "$stage/config/zomera"
cp "$unit" "$stage/config/systemd/user/"
if analyze condition --unit=zomera-sync.service >"$stage/condition.log" 2>&1; then
  fail "the unit would run without sync.conf"
fi
: >"$stage/config/zomera/sync.conf"
analyze condition --unit=zomera-sync.service >"$stage/condition.log" 2>&1 ||
  { cat "$stage/condition.log"; fail "the unit would not run with $stage/config/zomera/sync.conf"; }
echo "zomera-sync.service verified; it runs only with the user's sync.conf"
