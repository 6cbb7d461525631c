#!/bin/sh
# cmake/add-source-packages on each layout of apt's sources, in a folder of
# its own, with apt-cache knowing no source and apt-get doing nothing: the
# deb822 file (Debian 12's images) gets a deb-src twin, the classic
# sources.list a deb-src line for each deb line, and a machine with neither
# fails with one clear line instead of writing an empty file.
#   add_source_packages_test.sh SCRIPT WORK
set -eu
script=$1 work=$2
rm -rf "$work" && mkdir -p "$work/bin"
fail() { echo "add_source_packages_test: $*" >&2; exit 1; }
printf '#!/bin/sh\nexit 0\n' >"$work/bin/apt-cache"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/apt-get"
chmod +x "$work/bin/apt-cache" "$work/bin/apt-get"
run() { env PATH="$work/bin:$PATH" QUATRO_APT_ETC="$1" "$script"; }

mkdir -p "$work/deb822/sources.list.d"
printf 'Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\n' \
    >"$work/deb822/sources.list.d/debian.sources"
run "$work/deb822" || fail "the deb822 layout failed"
grep -qx 'Types: deb-src' "$work/deb822/sources.list.d/debian-src.sources" &&
    grep -qx 'Suites: bookworm bookworm-updates' "$work/deb822/sources.list.d/debian-src.sources" ||
    fail "deb822: $(cat "$work/deb822/sources.list.d/debian-src.sources")"

mkdir -p "$work/classic/sources.list.d"
printf 'deb http://deb.debian.org/debian bookworm main\n# a comment\ndeb http://security.debian.org/debian-security bookworm-security main\n' \
    >"$work/classic/sources.list"
run "$work/classic" || fail "the classic layout failed"
[ "$(cat "$work/classic/sources.list.d/debian-src.list")" = "$(printf 'deb-src http://deb.debian.org/debian bookworm main\ndeb-src http://security.debian.org/debian-security bookworm-security main')" ] ||
    fail "classic: $(cat "$work/classic/sources.list.d/debian-src.list")"

mkdir -p "$work/neither/sources.list.d"
if run "$work/neither" 2>"$work/neither.err"; then fail "no sources at all passed"; fi
grep -q 'add a deb-src line by hand' "$work/neither.err" || fail "neither: $(cat "$work/neither.err")"
[ -z "$(ls "$work/neither/sources.list.d")" ] || fail "neither: left $(ls "$work/neither/sources.list.d")"
echo "deb822 and classic sources each get their deb-src; neither fails clearly"
