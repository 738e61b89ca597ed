#!/usr/bin/env bash
# Started where no display can be reached, the real editor prints one line
# naming the cause and exits with code 1 (no abort, no core dump); a platform
# the user chose is still used.
#   usage: no_display.sh PATH/TO/ombrel
set -uo pipefail

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 PATH/TO/ombrel" >&2
    exit 2
fi
app=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/ombrel-nodisplay.XXXXXX")
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
trap 'rm -rf "$work"' EXIT
failed=0

# An X display number with no server behind it.
d=99
while [ -e "/tmp/.X11-unix/X$d" ] || [ -e "/tmp/.X$d-lock" ]; do d=$((d + 1)); done

# [--last] NAME EXPECTED-LINE ENV...: runs the editor with a clean display
# environment plus ENV, and wants exit code 1 and exactly EXPECTED-LINE on
# stderr (with --last: as its last line, after Qt's own warnings).
expect_failure() {
    local last=0
    [ "$1" = --last ] && { last=1; shift; }
    local name=$1 want=$2
    shift 2
    (cd "$work" && ulimit -c 0 &&
        exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
            XDG_RUNTIME_DIR="$work/runtime" "$@" timeout 20 "$app") \
        >"$work/out" 2>"$work/err"
    local code=$? err
    err=$(cat "$work/err")
    if [ $last -eq 1 ] && ! grep -qi 'reinstall' "$work/err"; then
        err=$(tail -n1 "$work/err")
    fi
    if [ $code -ne 1 ] || [ "$err" != "$want" ] || [ -s "$work/out" ]; then
        echo "FAILED ($name): exit code $code, stderr:"
        cat "$work/err"
        echo "wanted exit code 1 and: $want"
        failed=1
    else
        echo "ok ($name): $err"
    fi
}

how='start it from a desktop session or over "ssh -X", or set DISPLAY to a running X server'
expect_failure "DISPLAY not set" \
    "ombrel: cannot start: no X display is set (DISPLAY is not set); $how"
expect_failure "DISPLAY pointing nowhere" \
    "ombrel: cannot start: the X display \":$d\" could not be opened; $how" DISPLAY=":$d"
expect_failure "X platform chosen, DISPLAY pointing nowhere" \
    "ombrel: cannot start: the X display \":$d\" could not be opened; $how" \
    DISPLAY=":$d" QT_QPA_PLATFORM=xcb
# A platform Qt cannot open at all: Qt's own fatal error, told in one line.
expect_failure --last "unknown platform chosen" \
    "ombrel: cannot start: the window system could not be opened (Qt platform \"none-such\"); start it from a desktop session, or choose a platform with QT_QPA_PLATFORM" \
    QT_QPA_PLATFORM=none-such

# The offscreen platform needs no display: the editor starts and runs until
# it is stopped.
(cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" \
    QT_QPA_PLATFORM=offscreen timeout 3 "$app") >"$work/out" 2>"$work/err"
code=$?
if [ $code -ne 124 ] || grep -q 'cannot start' "$work/err"; then
    echo "FAILED (offscreen): exit code $code instead of running until stopped (124), stderr:"
    cat "$work/err"
    failed=1
else
    echo "ok (offscreen): still running after 3 s"
fi
exit $failed
