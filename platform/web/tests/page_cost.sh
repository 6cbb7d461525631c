#!/bin/sh
# What the page costs, this web build beside an earlier one, in the same
# Chromium: the browser's CPU at the menu and at about:blank, timers, the
# time to the start screen, to the title and from a key to the screen (see
# measure_page.mjs). Medians of interleaved runs, printed side by side.
#
#   platform/web/tests/page_cost.sh [WEB_BUILD_DIR]
#
# WEB_BUILD_DIR (default build-web) holds this build's quatro.html. The
# earlier page is built from BASE (default eeb11bb, before the page slept
# until woken at a silent menu) in a folder inside it. RUNS sets the number
# of runs of each (default 5). Needs emscripten, Chromium (CHROMIUM, default
# /usr/bin/chromium) and this folder's node modules (npm ci).
set -eu

root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$root/build-web}" && pwd)
base=${BASE:-eeb11bb}
runs=${RUNS:-5}
chromium=${CHROMIUM:-/usr/bin/chromium}
[ -f "$build/quatro.html" ] || { echo "page_cost: build the page in $build first (cmake --workflow --preset web)" >&2; exit 2; }

before=$build/page_cost_base_$base
if [ ! -f "$before/source/build-web/quatro.html" ]; then
    rm -rf "$before"
    mkdir -p "$before/source"
    git -C "$root" archive "$base" | tar -x -C "$before/source"
    (cd "$before/source" && cmake --preset web >/dev/null && cmake --build --preset web --target quatro >/dev/null)
fi

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for run in $(seq "$runs"); do
    # Interleaved, each first in turn, so that a drift of the machine's load
    # weighs on both alike.
    if [ $((run % 2)) -eq 1 ]; then order="before after"; else order="after before"; fi
    for which in $order; do
        if [ "$which" = before ]; then page=$before/source/build-web/quatro.html; else page=$build/quatro.html; fi
        line=$(node "$root/platform/web/tests/measure_page.mjs" --page "$page" --chromium "$chromium" | tail -n 1)
        echo "$which $line" >>"$results"
        echo "run $run $which: $line" >&2
    done
done
awk -f "$root/testing/side_by_side.awk" "$results"
