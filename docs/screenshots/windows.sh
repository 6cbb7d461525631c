#!/usr/bin/env bash
# The picture of the game under Wine in docs/windows.md, in a desktop of Wine's own
# (which draws the window's frame with the game's icon), from the Windows
# build, in the prefix of its window test (the build's own shows nothing):
# docs/screenshots/windows.sh build-windows
# Needs xvfb-run, xdotool and imagemagick.
set -euo pipefail
if [ -z "${QUATRO_ON_XVFB:-}" ]; then
    exec env QUATRO_ON_XVFB=1 xvfb-run -a -s "-screen 0 1060x820x24" "$0" "$@"
fi
build=$(realpath "$1")
out=$(dirname "$(realpath "$0")")/windows.png
export WINEPREFIX=$build/packaging/windows/window-wine WINEDEBUG=-all SDL_AUDIODRIVER=dummy
"$(dirname "$(realpath "$0")")/../../cmake/wine-run" explorer /desktop=Quatro,1060x820 "$build/quatro.exe" &
sleep 8  # Wine's desktop and the title
for window in $(xdotool search --name '^Quatro$'); do xdotool windowfocus "$window" 2>/dev/null || true; done
xdotool key x
sleep 2  # the menu
import -window root "png:$out.new"
mv "$out.new" "$out"
xdotool key 5
wait
