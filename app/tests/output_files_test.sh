#!/usr/bin/env bash
# The program's files and standard output as a user meets them, one case a run:
#   output_files_test.sh PROGRAM PICTURES_DIRECTORY CASE
set -uo pipefail
program=$1 pictures=$2 case=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'keys {Return}\nwait 2\ntext\n' >short.script

fail() {
    echo "$case: $*" >&2
    exit 1
}

# The little-endian 32-bit number at byte $2 of file $1.
number_at() { od -An -t u4 -j "$2" -N 4 "$1" | tr -d ' '; }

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
