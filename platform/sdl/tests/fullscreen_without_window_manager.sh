#!/bin/sh
# F11 on a bare X server, with no window manager to make the window full
# screen: the window must cover the display, and F11 again must bring it
# back where it was, at its size, showing the same picture as before.
#
#   fullscreen_without_window_manager.sh QUATRO GOLDEN_DIGESTS WORK_DIR
#
# Needs Xvfb, xdotool, xwininfo and ImageMagick. Waits poll what the X
# server shows and the game's own shots (F12), each for a few seconds at most.
set -eu
quatro=$1
digests=$(realpath "$2")
work=$3
rm -rf "$work"
mkdir -p "$work/data"
cd "$work"

fail() {
    echo "fullscreen_without_window_manager: $*" >&2
    exit 1
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display.txt >/dev/null 2>&1 &
server=$!
trap 'kill $game $server 2>/dev/null || true' EXIT
game=
for _ in $(seq 50); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || fail "Xvfb did not start"
export DISPLAY=":$(cat display.txt)" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

"$quatro" >game.txt 2>&1 &
game=$!
window=
for _ in $(seq 50); do
    window=$(xdotool search --name '^Quatro$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window"

# Where the X server has the window: "X,Y WIDTHxHEIGHT".
geometry() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                  /Width/ {w=$NF} /Height/ {h=$NF} END {print x "," y " " w "x" h}'
}
# Until the window has that geometry.
await() {
    for _ in $(seq 50); do [ "$(geometry)" = "$1" ] && return 0; sleep 0.1; done
    fail "$2: the window is at $(geometry), not $1"
}
# The window's picture once it stays the same for a moment.
settled() {
    import -window "$window" "$1"
    for _ in $(seq 50); do
        sleep 0.2
        import -window "$window" next.png
        [ "$(compare -metric AE "$1" next.png null: 2>&1)" = 0 ] && return 0
        mv next.png "$1"
    done
    fail "the picture does not settle"
}

# The menu, which stands still, once F12 shows it (the key that leaves the
# title pressed again if the window was not taking keys yet).
menu=$(sed -n 's/^\([0-9a-f]*\)  menu\.png$/\1/p' "$digests")
[ -n "$menu" ] || fail "no menu.png in $digests"
shown=
for attempt in $(seq 100); do
    [ $((attempt % 10)) = 1 ] && xdotool key --window "$window" x
    shot=$(printf 'quatro-%04d.png' "$attempt")
    xdotool key --window "$window" F12
    for _ in $(seq 50); do [ -s "$shot" ] && break; sleep 0.1; done
    [ -s "$shot" ] || fail "F12 saved no $shot"
    [ "$(sha256sum <"$shot" | cut -d' ' -f1)" = "$menu" ] && shown=yes && break
done
[ -n "$shown" ] || fail "the menu did not appear"
settled before.png
start=$(geometry)
xdotool key --window "$window" F11
await "0,0 1280x1024" "full screen"
xdotool key --window "$window" F11
await "$start" "back from full screen"
settled after.png
[ "$(compare -metric AE before.png after.png null: 2>&1)" = 0 ] || fail "the picture differs after full screen and back"
echo "full screen covers 1280x1024 and comes back to $start with the same picture"
