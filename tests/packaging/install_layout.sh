#!/bin/sh
# Installs the build into a staging folder as a package does (prefix /usr) and checks that every file lands
# where the list says and nothing else is installed, that the installed programs run, that the icons have their
# sizes, and that the desktop entry names a program and an icon that are installed.
# Usage: install_layout.sh BUILD_DIR EXPECTED_LIST VERSION
set -eu
build=$1
expected=$2
version=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "install_layout: $*" >&2; exit 1; }

DESTDIR="$stage/root" cmake --install "$build" --prefix /usr >"$stage/install.log" || { cat "$stage/install.log"; fail "install failed"; }
(cd "$stage/root" && find . ! -type d | sed 's|^\.||' | LC_ALL=C sort) >"$stage/installed"
LC_ALL=C sort "$expected" >"$stage/expected"
diff -u "$stage/expected" "$stage/installed" || fail "installed files differ from the list (- missing, + unexpected)"
cat "$stage/installed"

root=$stage/root
[ "$("$root/usr/bin/zomera-cli" --version)" = "zomera-cli $version" ] || fail "zomera-cli --version"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/zomera" --version)" = "zomera $version" ] ||
  fail "zomera --version (without a display)"

for size in 48 128 256; do
  file -b "$root/usr/share/icons/hicolor/${size}x$size/apps/zomera.png" | grep -q "^PNG image data, $size x $size," ||
    fail "icon ${size}x$size is not a $size-pixel PNG"
done
for page in zomera zomera-cli; do
  gzip -t "$root/usr/share/man/man1/$page.1.gz" || fail "$page.1.gz is not gzip data"
done

desktop=$root/usr/share/applications/zomera.desktop
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ -x "$root/usr/bin/$exec_name" ] || fail "the desktop entry starts '$exec_name', which is not installed"
[ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon_name.png" ] || fail "the desktop entry's icon '$icon_name' is not installed"
