#!/usr/bin/env bash
# The game's window under Wine, on a virtual X display (Xvfb): the title
# screen appears, F12 saves it, a key reaches the menu, F12 saves that, the
# setup takes the Portuguese letters "ç" and "ã" of a name, typed on a
# Portuguese keyboard, "ã" with its dead tilde (F12 again), Esc
# goes back and option 5 ends the program with status 0. Each F12 shot must
# equal the shot the headless program takes at the same moment of the
# session it recorded (its replay), and the menu's the golden script's menu.
#   window_test.sh PROGRAM GOLDEN_DIGESTS WORK
# Wine runs in a prefix of its own, WORK-wine, made once: a prefix that
# other tests use without a display has a desktop that shows no window.
set -euo pipefail
export LC_ALL=C.UTF-8  # the dead tilde composes "ã" only in a UTF-8 locale
if [ -z "${QUATRO_ON_XVFB:-}" ]; then
    exec env QUATRO_ON_XVFB=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
program=$(realpath "$1") digests=$(realpath "$2") work=$(realpath -m "$3")
wine=(env LC_ALL=C.UTF-8 WINEDEBUG=-all "WINEPREFIX=$work-wine" "$(dirname "$(realpath "$0")")/../../../cmake/wine-run")
[ -f "$work-wine/system.reg" ] || env WINEDEBUG=-all "WINEPREFIX=$work-wine" wineboot -i >/dev/null 2>&1
rm -rf "$work"
mkdir -p "$work/window" "$work/replay"
cd "$work/window"
# The letters on keys of their own, set before Wine reads the keyboard: a
# key xdotool maps for the moment it types may be gone again by the time
# Wine looks it up.
setxkbmap -layout pt

fail() { echo "window test: $*" >&2; exit 1; }
# The window on the X display, whatever driver the tests around it ask SDL for.
env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "${wine[@]}" "$program" --record session.txt >out.txt 2>err.txt &
game=$!
# Each wait for the game is bounded (xdotool's own --sync waits for ever).
window=
for _ in $(seq 1 600); do
    window=$(xdotool search --onlyvisible --name '^Quatro$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || fail "no window named Quatro appeared: $(cat err.txt)"
press() {
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" "$1"
}
await_file() {
    for _ in $(seq 1 200); do [ -s "$1" ] && return 0; sleep 0.1; done
    fail "no $1 after the key"
}
sleep 2  # the title under way
press F12
await_file quatro-0001.png
press x
sleep 1  # the menu drawn
press F12
await_file quatro-0002.png
press 1
sleep 1  # the setup
press ccedilla
press dead_tilde
press a
sleep 0.5
press F12
await_file quatro-0003.png
press Escape
sleep 1  # the menu again
press 5
status=0
timeout 60 tail --pid="$game" -f /dev/null || fail "the game did not end after option 5"
wait "$game" || status=$?
[ "$status" -eq 0 ] || fail "the game ended with status $status: $(cat err.txt)"
# The recording is put in place whole, at the end.
grep -qx "keys ç" session.txt && grep -qx "keys ã" session.txt || fail "ç and ã did not reach the game: $(cat session.txt)"

cd "$work/replay"
"${wine[@]}" "$program" --headless --script ../window/session.txt >out.txt 2>err.txt || fail "the replay failed: $(cat err.txt)"
for shot in quatro-0001.png quatro-0002.png quatro-0003.png; do
    cmp "../window/$shot" "$shot" || fail "$shot differs from the replay's"
done
menu=$(sha256sum <"../window/quatro-0002.png" | cut -d' ' -f1)
grep -q "^$menu  menu.png$" "$digests" || fail "the menu's shot differs from the golden menu.png"
echo "title and menu shot, the same as headless; option 5 ended with status 0"
