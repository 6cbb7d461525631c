#!/usr/bin/env bash
# The program's files and standard output as a user meets them, one case a run:
#   output_files_test.sh PROGRAM PICTURES_DIRECTORY CASE
set -uo pipefail
program=$1 pictures=$2 case=$3
work=$(mktemp -d)
# What a failed case leaves running (a reader that never reads, a program still waiting) goes too.
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'keys {Return}\nwait 2\ntext\n' >short.script

fail() {
    echo "$case: $*" >&2
    exit 1
}

# The little-endian 32-bit number at byte $2 of file $1.
number_at() { od -An -t u4 -j "$2" -N 4 "$1" | tr -d ' '; }

# The state of process $1 (R running, S asleep, Z ended), nothing once it is gone.
state_of() { sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1; }
# The headless program sleeps only where it waits for a stream, never on its own.
asleep() { [ "$(state_of "$1")" = S ]; }
ended() { case $(state_of "$1") in Z | '') return 0 ;; *) return 1 ;; esac }

# Until process $1 reaches a state ($2: asleep or ended), two seconds at most.
wait_until() {
    for _ in $(seq 40); do
        "$2" "$1" && return 0
        sleep 0.05
    done
    return 1
}

# The stop signals to try: SIGINT only when the test was not started with it
# ignored, which the program then ignores too.
stop_signals() {
    local ignored
    ignored=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status)
    if (((16#$ignored >> 1) & 1)); then echo TERM; else echo TERM INT; fi
}

# Stops process $1, which waits, with signal $2: it ends at once, with 128 + n, saying nothing.
stop_waiting() {
    local status
    wait_until "$1" asleep || fail "$2: it never waited"
    kill -s "$2" "$1"
    wait_until "$1" ended || fail "$2: still waiting after the signal"
    wait "$1"
    status=$?
    [ "$status" = $((128 + $(kill -l "$2"))) ] || fail "$2: status $status"
    [ ! -s err ] || fail "$2: $(cat err)"
}

# Nothing in the folder but the names given.
only() {
    local found
    found=$(ls -A | LC_ALL=C sort | tr '\n' ' ')
    [ "$found" = "$* " ] || fail "the folder holds: $found"
}

case $case in
bad_picture_keeps_old_wav)
    # The pictures are checked before the sound file is opened, and what was there stays.
    cp "$pictures/ECRAN1" .
    echo short >ECRAN2
    echo precious >old.wav
    "$program" --headless --script short.script --audio old.wav 2>err
    [ $? = 1 ] || fail "status $?"
    grep -q '^quatro: ECRAN2: too short' err || fail "$(cat err)"
    [ "$(cat old.wav)" = precious ] || fail "old.wav changed"
    only ECRAN1 ECRAN2 err old.wav short.script
    ;;
wav_to_a_pipe)
    # Streamed: the samples as into a file, the sizes "as long as it lasts".
    printf 'keys {Return}\nwait 2\n' >sound.script
    "$program" --headless --script sound.script --audio file.wav || fail "into a file: status $?"
    "$program" --headless --script sound.script --audio /dev/stdout 2>err | cat >piped.wav
    [ "${PIPESTATUS[0]}" = 0 ] || fail "status ${PIPESTATUS[0]}: $(cat err)"
    [ "$(number_at piped.wav 4)" = 4294967295 ] && [ "$(number_at piped.wav 40)" = 4294967295 ] ||
        fail "sizes $(number_at piped.wav 4) $(number_at piped.wav 40)"
    cmp <(tail -c +45 file.wav) <(tail -c +45 piped.wav | head -c $(($(stat -c %s file.wav) - 44))) ||
        fail "the samples differ"
    ;;
wav_to_a_device_that_fails)
    # A device is written to as it is and, failed, left where it is.
    "$program" --headless --script short.script --audio /dev/full >/dev/null 2>err
    [ $? = 1 ] || fail "status $?"
    [ "$(cat err)" = "quatro: /dev/full: cannot write the sound: No space left on device" ] || fail "$(cat err)"
    [ -c /dev/full ] || fail "/dev/full is gone"
    ;;
stop_signal_finishes_wav)
    # Stopped at its next wait: the sound so far, its sizes true, in place.
    for signal in TERM HUP; do
        rm -f long.wav
        printf 'wait 3600\n%.0s' 1 2 3 4 5 6 7 8 9 10 >long.script
        "$program" --headless --script long.script --audio long.wav &
        pid=$!
        # Until the sound has begun to reach its file (not a measure of time).
        for _ in $(seq 400); do
            part=$(ls .long.wav.part-* 2>/dev/null)
            [ -n "$part" ] && [ "$(stat -c %s "$part")" -gt 1000000 ] && break
            sleep 0.05
        done
        kill -s "$signal" "$pid"
        wait "$pid"
        status=$?
        [ "$status" = $((128 + $(kill -l "$signal"))) ] || fail "$signal: status $status"
        size=$(stat -c %s long.wav) || fail "$signal: no long.wav"
        [ "$(number_at long.wav 4)" = $((size - 8)) ] && [ "$(number_at long.wav 40)" = $((size - 44)) ] ||
            fail "$signal: sizes $(number_at long.wav 4) $(number_at long.wav 40) in a file of $size bytes"
        only long.script long.wav short.script
    done
    ;;
wav_into_standard_output_as_it_is)
    # /dev/stdout and - are the stream itself: appended to where it appends,
    # the script's text grids in their places among the samples.
    printf 'keys {Return}\nwait 2\n' >sound.script
    for name in /dev/stdout -; do
        printf 'kept|' >log.bin
        "$program" --headless --script sound.script --audio "$name" >>log.bin || fail "$name: status $?"
        [ "$(head -c 9 log.bin)" = "kept|RIFF" ] || fail "$name: log.bin begins $(head -c 9 log.bin | od -An -c)"
    done
    printf 'keys {Return}\nwait 2\ntext\nwait 1\ntext\n' >texts.script
    "$program" --headless --script texts.script --audio /dev/stdout >out.bin || fail "status $?"
    [ "$(head -c 4 out.bin)" = RIFF ] || fail "out.bin begins $(head -c 4 out.bin | od -An -c)"
    [ "$(grep -ao -- '--- screen' out.bin | wc -l)" = 2 ] || fail "the text grids are lost"
    only log.bin out.bin short.script sound.script texts.script
    ;;
standard_output_nobody_reads)
    # Standard output that nobody reads any more ends nothing: the sound file
    # is finished and in place, and the write error said once.
    for _ in $(seq 100); do printf 'text\nwait 1\n'; done >texts.script
    "$program" --headless --script texts.script --audio sound.wav 2>err | head -n 1 >first
    status=${PIPESTATUS[0]}
    [ "$status" = 1 ] || fail "status $status"
    [ "$(cat err)" = "quatro: write error" ] || fail "$(cat err)"
    [ "$(cat first)" = "--- screen" ] || fail "$(cat first)"
    size=$(stat -c %s sound.wav) || fail "no sound.wav"
    [ "$(number_at sound.wav 40)" = $((size - 44)) ] || fail "sizes $(number_at sound.wav 40) in a file of $size bytes"
    only err first short.script sound.wav texts.script
    ;;
stop_while_a_pipe_is_full)
    # Blocked on a pipe that nobody empties, a run ends at once on a stop signal.
    mkfifo full
    sleep 600 <full &
    printf 'wait 3600\n%.0s' 1 2 3 4 5 6 7 8 9 10 >long.script
    # Job control, so that SIGINT is not ignored in the jobs started here.
    set -m
    for signal in $(stop_signals); do
        "$program" --headless --script long.script --audio /dev/stdout >full 2>err &
        stop_waiting $! "$signal"
    done
    only err full long.script short.script
    ;;
fifo_nobody_reads)
    # A FIFO that nobody reads holds the program before the game begins (the
    # window's recording before the window appears); a stop signal ends the wait.
    mkfifo nobody
    printf 'wait 3600\n' >long.script
    set -m
    for run in "--headless --script long.script --audio nobody" "--record nobody"; do
        for signal in $(stop_signals); do
            # shellcheck disable=SC2086
            SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" "$program" $run 2>err &
            stop_waiting $! "$signal"
        done
    done
    [ -p nobody ] || fail "the FIFO is gone"
    rm -rf data
    only err long.script nobody short.script
    ;;
standard_output_full)
    # As GNU programs do: status 1 and one line when standard output cannot take it all.
    for command in "--help" "--version" "scores --level 1" "--headless --script short.script"; do
        # shellcheck disable=SC2086
        "$program" $command >/dev/full 2>err
        status=$?
        [ "$status" = 1 ] || fail "$command: status $status"
        [ "$(wc -l <err)" = 1 ] && grep -q '^quatro: write error' err || fail "$command: $(cat err)"
    done
    ;;
shot_on_a_full_disk)
    # A shot that cannot be written whole leaves nothing, and what was there stays.
    printf 'wait 1\nshot title.png\n' >shot.script
    echo precious >title.png
    # No file may grow (the message goes out through a pipe, which may).
    err=$( (trap '' XFSZ && ulimit -f 0 && exec "$program" --headless --script shot.script) 2>&1)
    status=$?
    [ "$status" = 1 ] || fail "status $status"
    [ "$err" = "quatro: title.png: cannot write the picture: File too large" ] || fail "$err"
    [ "$(cat title.png)" = precious ] || fail "title.png changed"
    only short.script shot.script title.png
    ;;
picture_in_a_loop)
    # A link that leads round in a loop is named in plain words.
    ln -s ECRAN1 ECRAN1
    "$program" --headless --script short.script 2>err
    [ $? = 1 ] || fail "status $?"
    [ "$(cat err)" = "quatro: ECRAN1: cannot be read: Too many levels of symbolic links" ] || fail "$(cat err)"
    ;;
*) fail "no such case" ;;
esac
