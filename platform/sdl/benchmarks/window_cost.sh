#!/bin/sh
# What the window costs, this build beside an earlier one, under Xvfb: CPU
# while the title animates and while the menu waits, wake-ups, resident
# memory at the menu, time to the first picture and from a key to the screen,
# as the window's pixels show them (see window_probe.cpp); then the same
# again with a game controller plugged in (SDL's virtual one, see
# virtual_pad.cpp), its measures named pad_*. Medians of interleaved runs,
# printed side by side.
#
#   platform/sdl/benchmarks/window_cost.sh [BUILD_DIR]
#
# BUILD_DIR (default build) holds this build's quatro and window_probe. The
# earlier build is made from BASE (default eeb11bb, before the window kept
# its sleeps and presents to the display's frames) in a folder inside BUILD_DIR. RUNS sets the
# number of runs of each (default 5). Needs Xvfb and the window probe's
# libraries (Debian: xvfb libx11-dev libxtst-dev libxdamage-dev).
set -eu

root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
base=${BASE:-eeb11bb}
runs=${RUNS:-5}
probe=$build/platform/sdl/benchmarks/window_probe
pad=$build/platform/sdl/benchmarks/libvirtual_pad.so
[ -x "$build/quatro" ] && [ -x "$probe" ] && [ -f "$pad" ] ||
    { echo "window_cost: build quatro, window_probe and virtual_pad in $build first" >&2; exit 2; }

before=$build/window_cost_base_$base
if [ ! -x "$before/build/quatro" ] || [ ! -f "$before/build/ECRAN1" ]; then
    rm -rf "$before"
    mkdir -p "$before/source"
    git -C "$root" archive "$base" | tar -x -C "$before/source"
    cmake -S "$before/source" -B "$before/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUATRO_BENCHMARKS=OFF >/dev/null
    cmake --build "$before/build" -j4 --target quatro pictures >/dev/null
fi

screen=:$((90 + $$ % 100))
# A black root, so that the first picture is the first pixel not black. The
# server kept as a desktop's is, never reset between programs: reset once its
# last client goes, Xvfb runs xkbcomp for its keyboard map again, some 25 ms
# that the next program's start waits for and no player's desktop makes.
Xvfb "$screen" -screen 0 1280x1024x24 -br -noreset -nolisten tcp >/dev/null 2>&1 &
server=$!
# A player is not root, and some of what a start costs is kept for a user
# and never for root (Xlib's cache of the compose table): started by root,
# the programs run as nobody, in a home of their own for the whole run.
home=$(mktemp -d)
as=""
if [ "$(id -u)" = 0 ]; then
    chown "$(id -u nobody):$(id -g nobody)" "$home"
    as="setpriv --reuid=$(id -u nobody) --regid=$(id -g nobody) --clear-groups"
fi
trap 'kill $server 2>/dev/null; rm -rf "$home"' EXIT
sleep 1
# Each started once first, as a player's has been, to make what it keeps.
for program in "$before/build/quatro" "$build/quatro"; do
    DISPLAY=$screen SDL_AUDIODRIVER=dummy HOME=$home timeout 2 $as "$program" >/dev/null 2>&1 || true
done
results=$(mktemp)
for run in $(seq "$runs"); do
    # Interleaved, each first in turn, so that a drift of the machine's load
    # weighs on both alike.
    if [ $((run % 2)) -eq 1 ]; then order="before after"; else order="after before"; fi
    for which in $order; do
        if [ "$which" = before ]; then program=$before/build/quatro; else program=$build/quatro; fi
        line=$(DISPLAY=$screen SDL_AUDIODRIVER=dummy HOME=$home $as "$probe" --server-pid "$server" "$program")
        padLine=$(DISPLAY=$screen SDL_AUDIODRIVER=dummy HOME=$home LD_PRELOAD=$pad $as "$probe" --server-pid "$server" "$program" |
            sed 's/\([a-z_]*=\)/pad_\1/g')
        echo "$which $line $padLine" >>"$results"
        echo "run $run $which: $line $padLine" >&2
    done
done

# One row a measure: the median of each build's runs.
awk -f "$root/testing/side_by_side.awk" "$results"
rm -f "$results"
