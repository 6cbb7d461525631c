#!/usr/bin/env bash
# The Debian package holds the installed files under /usr and depends on the
# libraries the program links; skipped (status 77) without the Debian tools
# that CPack needs for it.
#   package_test.sh BUILD_DIR EXPECTED_FILES
set -euo pipefail
build=$1 expected=$2
for tool in dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
package=$(ls "$work"/*.deb)
dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $NF }' | LC_ALL=C sort >"$work/packaged"
sed 's|^\./|./usr/|' "$expected" | LC_ALL=C sort | diff -u - "$work/packaged"
depends=$(dpkg-deb -f "$package" Depends)
echo "Depends: $depends"
for library in libsdl2 libpng; do
  grep -q "$library" <<<"$depends" || { echo "no dependency on $library"; exit 1; }
done
