#!/usr/bin/env bash
# Every link between the project's pages leads somewhere: to a file of the
# tree and, with "#", to a heading of that page (as GitHub names headings:
# lower case, spaces as "-", other marks dropped).
#   links_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
anchors() {
  sed -n 's/^#\{1,6\} \{1,\}//p' "$1" | tr '[:upper:]' '[:lower:]' | sed 's/[^[:alnum:] _-]//g; s/ /-/g'
}
broken=0
for page in README.md CONTRIBUTING.md docs/*.md; do
  while IFS= read -r link; do
    target=${link%%#*}
    anchor=${link#"$target"}
    anchor=${anchor#\#}
    file=$page
    [ -n "$target" ] && file=$(dirname "$page")/$target
    if [ ! -e "$file" ]; then
      echo "$page: $link: no $file"
      broken=1
    elif [ -n "$anchor" ] && ! anchors "$file" | grep -qxF -- "$anchor"; then
      echo "$page: $link: no heading '$anchor' in $file"
      broken=1
    fi
  done < <(grep -o '\](\([^)]*\))' "$page" | sed 's/^](//; s/)$//' | grep -v '^[a-z]*:')
done
exit "$broken"
