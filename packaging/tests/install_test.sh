#!/usr/bin/env bash
# An install into a fresh prefix holds exactly the files listed, and once the
# whole tree is moved elsewhere the program still finds its pictures.
#   install_test.sh BUILD_DIR EXPECTED_FILES BINDIR
set -euo pipefail
build=$1 expected=$2 bindir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/usr" >/dev/null
(cd "$work/usr" && find . -type f | LC_ALL=C sort) >"$work/installed"
LC_ALL=C sort "$expected" | diff -u - "$work/installed"

mv "$work/usr" "$work/moved"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
printf 'wait 5\nshot title.png\n' >script.txt
"$work/moved/$bindir/quatro" --headless --script script.txt
test -s title.png
