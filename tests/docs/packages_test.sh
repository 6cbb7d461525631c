#!/usr/bin/env bash
# The packages the commands of the README and the pages of docs/ install
# are those CI installs (.ci/run --packages), no more and no fewer: what a
# reader is told to install is what CI proves enough.
#   packages_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
# The words after each "apt-get install" up to the command's end, without
# its options, a local package file, or the shell's $(...), whose package
# ("echo npm") is kept.
told=$(cat README.md CONTRIBUTING.md docs/*.md | sed 's/\$(command -v npm >\/dev\/null || echo npm)/npm/g' |
  grep -o 'apt-get install [^&|]*' | sed 's/^apt-get install //' | tr ' ' '\n' | grep -v '^-\|^\./\|^$' |
  LC_ALL=C sort -u)
installed=$(.ci/run --packages | LC_ALL=C sort -u)
if [ "$told" != "$installed" ]; then
  diff -u <(echo "$installed") <(echo "$told") | sed '1,2d' || true
  echo "(- only CI installs it, + only the docs' commands do)"
  exit 1
fi
