#!/usr/bin/env bash
# The Debian package holds the installed files under /usr, the program in
# /usr/games, depends on the libraries the program links, and its program
# unpacked anywhere finds its pictures; with "lintian", Debian's checker
# finds no error and no warning in it. Skipped (status 77) without the Debian
# tools that CPack (or the check) needs.
#   package_test.sh BUILD_DIR EXPECTED_FILES BINDIR [lintian]
set -euo pipefail
build=$1 expected=$2 bindir=$3 check=${4:-contents}
tools=(dpkg-deb dpkg-shlibdeps file)
[ "$check" = lintian ] && tools+=(lintian)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
package=$(ls "$work"/*.deb)

if [ "$check" = lintian ]; then
  # Root is warned against on stderr; informational tags (I:) and notes are no fault.
  said=$(lintian --display-info "$package" 2>&1) || { echo "$said"; echo "lintian failed"; exit 1; }
  echo "$said"
  if grep -Eq '^[EW]: ' <<<"$said"; then
    echo "lintian finds errors or warnings"
    exit 1
  fi
  exit 0
fi

dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $NF }' | LC_ALL=C sort >"$work/packaged"
sed "s|^\./$bindir/|./games/|; s|^\./|./usr/|" "$expected" | LC_ALL=C sort | diff -u - "$work/packaged"
depends=$(dpkg-deb -f "$package" Depends)
echo "Depends: $depends"
for library in libsdl2 libpng; do
  grep -q "$library" <<<"$depends" || { echo "no dependency on $library"; exit 1; }
done

dpkg-deb -x "$package" "$work/root"
cd "$work"
printf 'wait 5\nshot title.png\n' >script.txt
"$work/root/usr/games/quatro" --headless --script script.txt
test -s title.png
