#!/usr/bin/env bash
# The editor takes no arguments: started with the options Qt reads for itself
# (a mirrored layout, another display or platform, the first window's title
# and geometry, a style sheet), the real editor shows the same four windows
# as without them, with their stored titles, at their stored places and
# pixel for pixel the same (Xvfb, openbox, xdotool, ImageMagick).
#   usage: ignored_options.sh PATH/TO/ombrel
# Exit 0 on success, 77 when a tool is missing, 1 on failure (the pictures
# are then kept in the folder printed).
set -uo pipefail

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 PATH/TO/ombrel" >&2
    exit 2
fi
app=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
repo=$(cd "$(dirname "$0")/../.." && pwd)
# A sanitized editor skips the same leaks inside system libraries as the tests
# CTest starts itself.
case ":${LSAN_OPTIONS:-}:" in
*:suppressions=*) ;;
*) export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$repo/tests/lsan.supp" ;;
esac

for tool in Xvfb openbox xdotool xwininfo xprop import compare; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed"
        exit 77
    fi
done

. "$repo/tests/support/xsession.sh"
xsession_workdir options "Pictures and the editor's output"

fail() {
    echo "FAILED ($run): $*"
    [ -s "$work/ombrel.log" ] && { echo "--- editor output ---"; cat "$work/ombrel.log"; }
    exit 1
}

run=setup
xsession_start_xvfb "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
# The window system comes from DISPLAY alone, as for a user.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$work/runtime
xsession_start_openbox "$work" || fail "openbox did not start: $(cat "$work/openbox.log")"

# An X display number with no server behind it.
dead=99
while [ -e "/tmp/.X11-unix/X$dead" ] || [ -e "/tmp/.X$dead-lock" ]; do dead=$((dead + 1)); done
# A style sheet that would paint every window red.
echo '* { background: red; color: white }' >"$work/red.qss"

titles=('Ombrel' 'Torvane - Pallette' 'Simulation Design' 'Object Inspector')
places=('0 110' '200 110' '200 200' '0 200')

# ARG...: starts the editor with these arguments and checks that each window
# appears with its stored title at its stored place; sets ids[].
start_editor() {
    (cd "$repo/resources/sample" && exec "$app" "$@") >"$work/ombrel.log" 2>&1 &
    app_pid=$!
    local i id fx fy
    ids=()
    for i in "${!titles[@]}"; do
        read -r id fx fy < <(xsession_window_frame "${titles[$i]}") ||
            fail "no window titled \"${titles[$i]}\"$(kill -0 "$app_pid" 2>/dev/null ||
                echo ': the editor has ended')"
        [ "$fx $fy" = "${places[$i]}" ] ||
            fail "\"${titles[$i]}\" stands at $fx,$fy instead of its stored ${places[$i]/ /,}"
        ids+=("$id")
    done
}

stop_editor() {
    kill -0 "$app_pid" 2>/dev/null || fail "the editor ended by itself"
    kill "$app_pid" && wait "$app_pid" 2>/dev/null
    app_pid=""
}

# FILE ID: the window's contents.
capture() { import -silent -window "$2" "$1"; }
differing() { compare -metric AE "$1" "$2" null: 2>&1; }

# Without arguments: the pictures every other run must show. Taken once the
# windows have stopped changing (painted).
run="no arguments"
start_editor
sleep 1
for i in "${!ids[@]}"; do
    capture "$work/reference-$i.png" "${ids[$i]}"
    for _ in $(seq 20); do
        sleep 0.3
        capture "$work/again.png" "${ids[$i]}"
        [ "$(differing "$work/reference-$i.png" "$work/again.png")" = 0 ] && break
        mv "$work/again.png" "$work/reference-$i.png"
    done
done
stop_editor
echo "ok ($run)"

option_runs=(
    "-reverse"
    "-qwindowgeometry 300x120+500+500 -qwindowtitle Foo"
    "-geometry 300x120+500+500 -title Foo"
    "-display :$dead"
    "-platform offscreen"
    "-stylesheet $work/red.qss"
    "--reverse stray"
)
for options in "${option_runs[@]}"; do
    run="ombrel $options"
    # shellcheck disable=SC2086 # one word per argument
    start_editor $options
    for i in "${!ids[@]}"; do
        # Painting may still be under way: a few seconds for the same picture.
        for _ in $(seq 20); do
            capture "$work/shot-$i.png" "${ids[$i]}"
            pixels=$(differing "$work/reference-$i.png" "$work/shot-$i.png")
            [ "$pixels" = 0 ] && break
            sleep 0.3
        done
        [ "$pixels" = 0 ] || fail "\"${titles[$i]}\" differs in $pixels pixels from the run without arguments"
    done
    stop_editor
    echo "ok ($run)"
done
failed=0
echo "PASSED"
