#!/bin/sh
# Builds the Debian package with cpack from the build folder and checks its control data: the font and the
# shared libraries (from dpkg-shlibdeps) as dependencies, the postinst. Then lintian, which must report no error.
# Exit 77 (skipped) when lintian is not installed.
# Usage: deb_package.sh BUILD_DIR
set -eu
build=$1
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
for package in fonts-ipafont-gothic libqt6widgets6 libhidapi-hidraw0 libudev1 libc6; do
  echo "$depends" | grep -q "\(^\|, \)$package\( \|,\|$\)" || fail "Depends lacks $package"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -q '^\./postinst$' || fail "no postinst"

command -v lintian >/dev/null || { echo "lintian is not installed: not checked"; exit 77; }
lintian --fail-on error "$deb"
