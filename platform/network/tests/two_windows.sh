#!/bin/sh
# Two windows on one X server, linked over loopback: the host and its
# partner play a whole two-player game, each typing its share of the keys,
# the partner killed mid-game and joining again. F12 on both at the four in
# a row and at the winner's banner gives the same PNG, byte for byte; the
# host killed, the partner keeps its picture with the notice and ends with
# its own status at a key; and the host's recording replays headless to the
# same shots.
#
#   two_windows.sh QUATRO WORK_DIR
#
# Needs Xvfb and xdotool. Each wait polls for a few seconds at most.
set -eu
quatro=$1
work=$2
rm -rf "$work"
mkdir -p "$work/host" "$work/partner" "$work/replay" "$work/data"
cd "$work"

fail() {
    echo "two_windows: $*" >&2
    for file in host/err.txt partner/err.txt; do [ -f "$file" ] && sed "s|^|$file: |" "$file" >&2; done
    exit 1
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display.txt >/dev/null 2>&1 &
server=$!
host=
partner=
trap 'kill $host $partner $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || fail "Xvfb did not start"
export DISPLAY=":$(cat display.txt)" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

# Until the file has a line that matches.
await_line() {
    for _ in $(seq 100); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
    fail "no line '$2' in $1"
}
window_named() {
    for _ in $(seq 100); do
        found=$(xdotool search --name "$1" 2>/dev/null | head -n 1) && [ -n "$found" ] && echo "$found" && return 0
        sleep 0.1
    done
    fail "no window named '$1'"
}

# Port 0: the system's choice, which the link names.
(cd host && exec "$quatro" --host=127.0.0.1:0 --record session.txt 2>err.txt) &
host=$!
await_line host/err.txt "quatro --join=http://127.0.0.1:[0-9]*/#"
link=$(sed -n 's/.*--join=\(http[^ ]*\).*/\1/p' host/err.txt | head -n 1)
# A partner's window, once the host says it joined for the COUNTth time.
join() {
    (cd partner && exec "$quatro" --join="$link" 2>>err.txt) &
    partner=$!
    for _ in $(seq 100); do [ "$(grep -c "a partner joined" host/err.txt)" -ge "$1" ] && break; sleep 0.1; done
    [ "$(grep -c "a partner joined" host/err.txt)" -ge "$1" ] || fail "no partner joined"
    host_window=$(window_named "parceiro ligado")
    partner_window=
    for _ in $(seq 100); do
        partner_window=$(xdotool search --name '^Quatro$' 2>/dev/null | grep -vx "$host_window" | head -n 1) || true
        [ -n "$partner_window" ] && return 0
        sleep 0.1
    done
    fail "no partner's window"
}
join 1

# KEYS on the window of SIDE, then a pause for the game to take them in.
keys() {
    if [ "$1" = host ]; then window=$host_window; else window=$partner_window; fi
    shift
    pause=$1
    shift
    for key in "$@"; do xdotool key --window "$window" "$key"; done
    sleep "$pause"
}

# The title, the menu's two players, their names, who moves first.
keys partner 3 space
keys host 1 2
keys partner 1 1
keys host 1 A N A Return
keys partner 1 R U I Return
keys host 2 1 Return
# Each moves in turn, player 2 winning in column 2; the partner killed
# after the third move, the host goes on, and its title says so; a partner
# joins again, catches up, and plays on.
keys host 1.5 Return
keys partner 1.5 space Return
keys host 1.5 Return
kill -KILL $partner
wait $partner || true
await_line host/err.txt "the partner"
window_named "parceiro saiu" >/dev/null
join 2
keys partner 1.5 space Return
keys host 1.5 space space Return
keys partner 1.5 space Return
keys host 1.5 space space space Return
keys partner 2.5 space Return
# The four in a row, then the winner's banner: each side saves its screen.
shots() {
    keys host 0 F12
    keys partner 1 F12
    await_line host/err.txt "screenshot quatro-000$1.png"
    await_line partner/err.txt "screenshot quatro-000$1.png"
    cmp host/quatro-000$1.png partner/quatro-000$1.png || fail "the two screens differ at shot $1"
}
shots 1
keys host 2.5 Return
shots 2
keys partner 2 Return

# The host killed: the partner keeps the last picture with the notice, and a key ends it.
kill -TERM $host
wait $host || true
host=
await_line partner/err.txt "the link to the host ended"
xdotool search --name "A liga" >/dev/null || fail "the partner's title does not say the link ended"
kill -0 $partner || fail "the partner did not wait"
keys partner 0 x
status=0
wait $partner || status=$?
partner=
[ "$status" = 3 ] || fail "the partner ended with $status, not 3"

# The host's recording replays headless to the same screen.
(cd replay && "$quatro" --headless --script ../host/session.txt >/dev/null) || fail "the replay failed"
for shot in 1 2; do
    cmp host/quatro-000$shot.png replay/quatro-000$shot.png || fail "the replay's screen differs at shot $shot"
done
