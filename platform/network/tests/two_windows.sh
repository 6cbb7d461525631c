#!/usr/bin/env bash
# Two windows on one X server, linked over loopback: the host and its
# partner play a whole two-player game, each typing its share of the keys,
# the partner killed mid-game and joining again, after a partner with a
# wrong code was refused. After each key both windows must show, F12 by
# F12, the very PNG the headless program saves once the same keys have
# reached it: that is what each wait polls for, so a slow start or a busy
# machine only makes it wait longer. The host ended, the partner keeps
# its picture with the notice and ends with its own status at a key; and the
# host's recording replays headless to every shot it took.
#
#   two_windows.sh QUATRO WORK_DIR HOST_END [LAUNCHER...]
#
# HOST_END is how the host ends: `signal` (SIGTERM, its files finished) or
# `menu` (option 5 of the menu, as a player ends it: under Wine a signal
# kills the program outright, with no recording written). LAUNCHER, if
# given, starts each run of QUATRO (a Wine wrapper, say).
#
# Needs Xvfb and xdotool. Each wait polls for a minute at most.
set -euo pipefail
quatro=$(realpath "$1")
work=$(realpath -m "$2")
host_end=$3
shift 3
launcher=("$@")
rm -rf "$work"
mkdir -p "$work/host" "$work/partner" "$work/replay" "$work/data" "$work/expected" "$work/refused"
cd "$work"

fail() {
    echo "two_windows: $*" >&2
    for file in host/err.txt partner/err.txt; do [ -f "$file" ] && sed "s|^|$file: |" "$file" >&2; done
    exit 1
}
# A run of the program, as LAUNCHER starts it.
run() { exec "${launcher[@]}" "$quatro" "$@"; }
ticks=600  # each wait's bound, in tenths of a second

# What each side types, as xdotool names the keys: the menu's two players,
# their names, who moves first; then each moves in turn, player 2 winning in
# column 2 (the four in a row, the winner's banner, the menu again). At
# `rejoin` the partner is killed: the host goes on, and its title says so; a
# partner joins again and catches up. A key marked `~` brings a remark drawn
# by the time of day (the headless program's is another): there the host's
# screen once it stays the same is the one both must show.
plays='partner space
host 2
partner 1
host A N A Return
partner R U I Return
host 1 Return
host Return
partner space Return
host Return
rejoin
partner space Return
host space space Return
partner space Return
host space space space Return
partner space Return
host Return~
partner Return'
# One a line: the side and a key, or `rejoin`. Each key is typed once the
# one before has shown on both screens.
mapfile -t strokes < <(echo "$plays" | awk '$1 == "rejoin" { print; next } { for (i = 2; i <= NF; i++) print $1, $i }')

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display.txt >/dev/null 2>&1 &
server=$!
host=
partner=
trap 'kill $host $partner $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || fail "Xvfb did not start"
DISPLAY=":$(cat display.txt)"
export DISPLAY XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

# The headless program's screen after each key, once it has settled
# (run on the display: a launcher may start there what the windows need).
{
    echo "wait 3"
    n=0
    for stroke in "${strokes[@]}"; do
        [ "$stroke" = rejoin ] && continue
        key=${stroke#* }
        case ${key%\~} in
            space) key='{Space}' ;;
            Return) key='{Return}' ;;
        esac
        n=$((n + 1))
        printf 'keys %s\nwait 3\nshot key-%d.png\n' "${key%\~}" "$n"
    done
} >expected/script.txt || fail "cannot write expected/script.txt"
(cd expected && run --headless --script script.txt >out.txt 2>err.txt) ||
    fail "the headless run failed: $(cat expected/err.txt)"
[ -s "expected/key-$n.png" ] || fail "the headless run saved no screen of key $n"

# Until the file has a line that matches.
await_line() {
    for _ in $(seq $ticks); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
    fail "no line '$2' in $1"
}
window_named() {
    for _ in $(seq $ticks); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$found" ] && echo "$found" && return 0
        sleep 0.1
    done
    fail "no window named '$1'"
}

# Port 0: the system's choice, which the link names.
(cd host && run --host=127.0.0.1:0 --record session.txt 2>err.txt) &
host=$!
await_line host/err.txt "quatro --join=http://127.0.0.1:[0-9]*/#"
link=$(sed -n 's/.*--join=\(http[^ ]*\).*/\1/p' host/err.txt | head -n 1)

# A partner with a wrong code is refused: it says why and ends, and the host goes on.
status=0
(cd refused && run --join="${link%#*}#wrong1" 2>err.txt) || status=$?
[ "$status" = 3 ] || fail "the partner with a wrong code ended with $status, not 3"
grep -q "cannot join the game: .*wrong code" refused/err.txt || fail "the refused partner says: $(cat refused/err.txt)"
await_line host/err.txt "refused a partner: a wrong code"

# A partner's window, once the host says it joined for the COUNTth time.
join() {
    (cd partner && run --join="$link" 2>>err.txt) &
    partner=$!
    for _ in $(seq $ticks); do [ "$(grep -c "a partner joined" host/err.txt)" -ge "$1" ] && break; sleep 0.1; done
    [ "$(grep -c "a partner joined" host/err.txt)" -ge "$1" ] || fail "no partner joined"
    host_window=$(window_named "parceiro ligado")
    partner_window=
    for _ in $(seq $ticks); do
        partner_window=$(xdotool search --onlyvisible --name '^Quatro$' 2>/dev/null | grep -vx "$host_window" | head -n 1) || true
        [ -n "$partner_window" ] && return 0
        sleep 0.1
    done
    fail "no partner's window"
}

# KEY typed on the window of SIDE, which is given the keyboard's focus
# first (Wine takes keys only for the window it made active).
press() {
    local window=$partner_window
    [ "$1" = host ] && window=$host_window
    timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" "$2"
}
# F12 on SIDE, and the shot it saved once it names it on standard error:
# sets $shot. A window that does not yet take keys gets F12 again.
shoot() {
    local taken
    taken=$(grep -c "screenshot quatro-" "$1/err.txt" || true)
    for _ in $(seq 30); do
        press "$1" F12
        for _ in $(seq 20); do
            if [ "$(grep -c "screenshot quatro-" "$1/err.txt" || true)" -gt "$taken" ]; then
                shot=$1/$(sed -n 's/^quatro: screenshot //p' "$1/err.txt" | tail -n 1)
                return 0
            fi
            sleep 0.1
        done
    done
    fail "no shot after F12 on the $1's window"
}
# Shots of SIDE until one is the headless screen after key N, TRIES at most.
shows() {
    for _ in $(seq "$3"); do
        shoot "$1"
        cmp -s "$shot" "expected/key-$2.png" && return 0
        sleep 0.2
    done
    return 1
}
await_key() {
    shows "$1" "$2" $((ticks / 5)) || fail "the $1's window did not show the screen of key $2: the last shot is $shot"
}
# Key N typed on SIDE, shown on the host's screen. Under Wine a key typed
# into a window that has just started is now and then dropped before the
# program sees any event of it (a log of the window's key events showed
# none): once both screens still show the key before, after some seconds,
# it is typed once more, once a run: a second lost key is the program's.
retyped=0
type_key() {
    press "$1" "$3"
    shows host "$2" 25 && return 0
    if [ "$2" -gt 1 ] && [ $retyped = 0 ] && cmp -s "$shot" "expected/key-$(($2 - 1)).png" && shows "$1" $(($2 - 1)) 1; then
        retyped=$((retyped + 1))
        echo "two_windows: key $2 ($3 on the $1's window) did not arrive: typed again" >&2
        press "$1" "$3"
    fi
    await_key host "$2"
}

# The host's screen after key N once three shots in a row are the same
# and not the screen before it: the screen both must show.
await_settled() {
    local previous='' same=0
    for _ in $(seq $((ticks / 5))); do
        shoot host
        if [ -n "$previous" ] && cmp -s "$shot" "$previous"; then same=$((same + 1)); else same=0; fi
        previous=$shot
        if [ $same -ge 2 ] && ! cmp -s "$shot" "expected/key-$(($1 - 1)).png"; then
            cp "$shot" "expected/key-$1.png" || fail "cannot copy $shot"
            return 0
        fi
        sleep 0.2
    done
    fail "the host's window did not settle after key $1: the last shot is $shot"
}

join 1
# Both windows take keys before the first is typed.
shoot host
shoot partner
n=0
for stroke in "${strokes[@]}"; do
    if [ "$stroke" = rejoin ]; then
        kill -KILL $partner
        wait $partner 2>/dev/null || true
        await_line host/err.txt "the partner"
        window_named "parceiro saiu" >/dev/null
        join 2
        await_key partner "$n"
        continue
    fi
    n=$((n + 1))
    side=${stroke% *}
    key=${stroke#* }
    if [ "$key" != "${key%\~}" ]; then
        press "$side" "${key%\~}"
        await_settled "$n"
    else
        type_key "$side" "$n" "$key"
    fi
    await_key partner "$n"
done

# The host ended at the menu: the partner keeps the last picture with the
# notice, and a key ends it.
case $host_end in
    signal) kill -TERM $host; host_status=143 ;;
    menu) press host 5; host_status=0 ;;
    *) fail "HOST_END is signal or menu, not $host_end" ;;
esac
timeout 60 tail --pid=$host -f /dev/null || fail "the host did not end"
status=0
wait $host || status=$?
host=
[ "$status" = $host_status ] || fail "the host ended with $status, not $host_status"
await_line partner/err.txt "the link to the host ended"
window_named "A liga" >/dev/null
kill -0 $partner || fail "the partner did not wait"
press partner x
timeout 60 tail --pid=$partner -f /dev/null || fail "the partner did not end at a key"
status=0
wait $partner || status=$?
partner=
[ "$status" = 3 ] || fail "the partner ended with $status, not 3"

# The host's recording replays headless to every shot it took.
(cd replay && run --headless --script ../host/session.txt >/dev/null) || fail "the replay failed"
shots=0
for taken in host/quatro-*.png; do
    cmp "$taken" "replay/${taken#host/}" || fail "the replay's screen differs at $taken"
    shots=$((shots + 1))
done
echo "$n keys, each shown the same on both screens ($retyped typed again); $shots shots of the host's, the same in the replay"
