#!/bin/sh
# Builds the Debian package with cpack from the build folder and checks its control data: the font, libsystemd0
# and the shared libraries (from dpkg-shlibdeps) as dependencies and no libssl, qt6-wayland recommended, the
# postinst and postrm, no Homepage; the sync user unit starting the packaged zomera-cli, and every watch of the
# udev rule asking for it.
# Then lintian, which must report no error, and no missing hardening flag when the build is a hardened one.
# Exit 77 (skipped) when lintian is not installed.
# Usage: deb_package.sh BUILD_DIR hardened|unhardened
set -eu
build=$1 hardening=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "deb_package: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack failed"; }
set -- "$out"/zomera_*.deb
[ -f "$1" ] || fail "cpack made no zomera_*.deb"
deb=$1
echo "built $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# libsystemd0: zomera-cli loads it by name (dlopen) to post a desktop notification.
for package in fonts-ipafont-gothic libsystemd0 libqt6widgets6 libhidapi-hidraw0 libudev1 libc6; do
  echo "$depends" | grep -q "\(^\|, \)$package\( \|,\|$\)" || fail "Depends lacks $package"
done
# The round library's hash is the project's own: no crypto library is loaded at every start.
if echo "$depends" | grep -q "libssl"; then fail "Depends names libssl, which nothing links any more"; fi
[ "$(dpkg-deb -f "$deb" Recommends)" = "qt6-wayland" ] || fail "Recommends is not qt6-wayland"
for script in postinst postrm; do
  dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -q "^\./$script\$" || fail "no $script"
done
[ -z "$(dpkg-deb -f "$deb" Homepage)" ] || fail "Homepage is set, and the project has none yet"

# Plugging a watch in asks the user's systemd for the sync unit, which starts the packaged zomera-cli.
unit=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/systemd/user/zomera-sync.service) ||
  fail "no /usr/lib/systemd/user/zomera-sync.service"
echo "$unit" | grep -qx 'ExecStart=/usr/bin/zomera-cli sync --wait 10' ||
  fail "the sync unit does not start /usr/bin/zomera-cli sync"
rules=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/udev/rules.d/70-zomera.rules) || fail "no 70-zomera.rules"
watches=$(echo "$rules" | grep -c '^KERNEL==') || fail "70-zomera.rules names no watch"
wanting=$(echo "$rules" | grep -c '^KERNEL==.*TAG+="uaccess", TAG+="systemd", ENV{SYSTEMD_USER_WANTS}+="zomera-sync.service"$') || true
[ "$watches" -eq "$wanting" ] || fail "not every watch in 70-zomera.rules asks for zomera-sync.service"

command -v lintian >/dev/null || { echo "lintian is not installed: not checked"; exit 77; }
# Informational tags too, where lintian reports missing hardening flags.
status=0
lintian --fail-on error --display-info "$deb" >"$out/lintian.log" 2>&1 || status=$?
cat "$out/lintian.log"
[ "$status" -eq 0 ] || fail "lintian reports errors"
if [ "$hardening" = hardened ] && grep -q 'hardening-' "$out/lintian.log"; then fail "lintian reports missing hardening flags"; fi
