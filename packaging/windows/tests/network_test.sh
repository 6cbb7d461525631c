#!/bin/sh
# The Windows program plays over loopback under Wine, as host and as
# partner: the two windows' game of platform/network/tests/two_windows.sh,
# each run of the program started by cmake/wine-run.
#
#   network_test.sh PROGRAM WORK
#
# Wine runs in a prefix of its own, WORK-wine, made once: a prefix that
# other tests use without a display has a desktop that shows no window.
# There Wine takes the keyboard's focus as the X server gives it
# (UseTakeFocus off): with no window manager to send WM_TAKE_FOCUS, a window
# that once lost the focus to the other would never again be the active
# one, and Wine would give its keys to no window.
#
# The program is started by wine itself, not by `start /wait`: started
# through start.exe it is given no standard error, where the host writes
# the link to join and each side what F12 saved.
set -eu
program=$1
work=$(realpath -m "$2")
here=$(dirname "$(realpath "$0")")
set -- env LC_ALL=C.UTF-8 WINEDEBUG=-all "WINEPREFIX=$work-wine" "$here/../../../cmake/wine-run"
[ -f "$work-wine/system.reg" ] || "$@" wineboot -i >/dev/null 2>&1
"$@" reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /d N /f >/dev/null 2>&1 ||
    { echo "network test: cannot set Wine's UseTakeFocus" >&2; exit 1; }
# Its server started again on the test's own display, with a desktop there.
env "WINEPREFIX=$work-wine" wineserver -k 2>/dev/null || true
env "WINEPREFIX=$work-wine" wineserver -w
# Under Wine a signal ends the program at once, its recording unwritten: the host ends at the menu.
exec "$here/../../../platform/network/tests/two_windows.sh" "$program" "$work" menu "$@"
