#!/usr/bin/env bash
# The game's window under Wine, on a virtual X display (Xvfb), started as
# Explorer and the Start menu start it (`start /wait`: no standard output or
# error) and with no sound device: the title screen appears, F12 saves it, a
# key reaches the menu, F12 saves that, the setup takes the Portuguese
# letters "ç" and "ã" of a name, typed on a Portuguese keyboard, "ã" with its
# dead tilde (F12 again), Esc goes back and option 5 ends the program with
# status 0 and no message box (a box would hold the program until a click).
# Each F12 shot must equal the shot the headless program takes at the same
# moment of the session it recorded (its replay); the menu's must be the
# golden script's menu, and the setup's the headless program's setup with
# that name. Each wait is for what the game shows, by a shot of it.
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
[ -f "$work-wine/system.reg" ] || "${wine[@]}" wineboot -i >/dev/null 2>&1
rm -rf "$work"
mkdir -p "$work/window" "$work/replay" "$work/setup"

fail() { echo "window test: $*" >&2; exit 1; }
digest() { sha256sum <"$1" | cut -d' ' -f1; }

# The setup asking for a name, and with the name "çã", as the headless
# program shows them.
cd "$work/setup"
printf 'keys x\nwait 3\nkeys 1\nwait 2\nshot prompt.png\nkeys çã\nwait 2\nshot setup.png\n' >setup.txt
"${wine[@]}" "$program" --headless --script setup.txt >out.txt 2>err.txt || fail "the headless setup failed: $(cat err.txt)"
prompt=$(digest prompt.png)
setup=$(digest setup.png)
menu=$(sed -n 's/^\([0-9a-f]*\)  menu\.png$/\1/p' "$digests")
[ -n "$menu" ] || fail "no menu.png in $digests"

cd "$work/window"
# The letters on keys of their own, set before Wine reads the keyboard: a
# key xdotool maps for the moment it types may be gone again by the time
# Wine looks it up.
setxkbmap -layout pt

# The window on the X display, whatever driver the tests around it ask SDL
# for, and a sound driver that is not there.
env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=none-here "${wine[@]}" start /wait /d "Z:${work//\//\\}\\window" /unix \
    "$program" --record session.txt &
game=$!
# Each wait for the game is bounded (xdotool's own --sync waits for ever).
window=
for _ in $(seq 1 600); do
    window=$(xdotool search --onlyvisible --name '^Quatro$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || fail "no window named Quatro appeared"
press() {
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" "$1"
}
# F12, and the shot it saved, once it is there (a key pressed before the
# window takes keys is pressed again).
shots=0
shoot() {
    local name
    name=$(printf 'quatro-%04d.png' $((shots + 1)))
    for _ in $(seq 1 10); do
        press F12
        for _ in $(seq 1 20); do
            if [ -s "$name" ]; then
                shots=$(find . -name 'quatro-*.png' | wc -l)
                shot=$(printf 'quatro-%04d.png' "$shots")
                return 0
            fi
            sleep 0.1
        done
    done
    fail "no $name after F12"
}
# Shots until one shows the picture of that digest.
await_picture() {
    for _ in $(seq 1 50); do
        shoot
        [ "$(digest "$shot")" = "$1" ] && return 0
    done
    fail "$2 did not appear: the last shot is $shot"
}
shoot
press x
await_picture "$menu" "the golden menu"
press 1
# The name typed once the setup asks for it, as a player does.
await_picture "$prompt" "the setup's prompt"
press ccedilla
press dead_tilde
press a
await_picture "$setup" "the setup with the name çã"
press Escape
press 5
status=0
timeout 60 tail --pid="$game" -f /dev/null || fail "the game did not end after option 5 (a message box?)"
wait "$game" || status=$?
[ "$status" -eq 0 ] || fail "the game ended with status $status"
# The recording is put in place whole, at the end.
grep -qx "keys ç" session.txt && grep -qx "keys ã" session.txt || fail "ç and ã did not reach the game: $(cat session.txt)"

cd "$work/replay"
"${wine[@]}" "$program" --headless --script ../window/session.txt >out.txt 2>err.txt || fail "the replay failed: $(cat err.txt)"
for taken in ../window/quatro-*.png; do
    cmp "$taken" "$(basename "$taken")" || fail "$(basename "$taken") differs from the replay's"
done
echo "$shots shots, the same as headless, the menu and the setup among them; option 5 ended with status 0"
