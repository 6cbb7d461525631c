#!/usr/bin/env bash
# An install leaves its record, BUILD/install_manifest.txt; one made by an
# install as root is root's, and a later install as the user (cpack's, into
# a folder of its own) still goes through. A record the user may not write
# stands for root's: as root any file may be written, so it is skipped there.
#   install_again_test.sh BUILD_DIR
set -euo pipefail
build=$1
[ "$(id -u)" != 0 ] || { echo "skipped: as root every file may be written, the record of an install too"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/first" >/dev/null
chmod a-w "$build/install_manifest.txt"
cmake --install "$build" --prefix "$work/again" >/dev/null
test -w "$build/install_manifest.txt"
