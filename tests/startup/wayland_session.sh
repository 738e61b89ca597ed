#!/usr/bin/env bash
# In a Wayland session that offers an X display (XWayland), the editor's four
# windows stand at their stored positions. The session is imitated: Xvfb with
# openbox is the X display, XDG_SESSION_TYPE=wayland and WAYLAND_DISPLAY are
# set, and when weston is installed a headless weston serves that Wayland
# display, so that Qt's Wayland platform (qt6-wayland), if installed, could
# really connect there.
#   usage: wayland_session.sh PATH/TO/ombrel
# Exit 0 on success, 77 when Xvfb, openbox, xdotool or xwininfo are missing.
set -uo pipefail

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 PATH/TO/ombrel" >&2
    exit 2
fi
app=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
repo=$(cd "$(dirname "$0")/../.." && pwd)

for tool in Xvfb openbox xdotool xwininfo xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed"
        exit 77
    fi
done

. "$repo/tests/support/xsession.sh"
xsession_workdir wayland

fail() {
    echo "FAILED: $*"
    for log in ombrel weston; do
        [ -s "$work/$log.log" ] && { echo "--- $log output ---"; cat "$work/$log.log"; }
    done
    exit 1
}

xsession_start_xvfb "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export XDG_RUNTIME_DIR=$work/runtime XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-ombrel
unset QT_QPA_PLATFORM

xsession_start_openbox "$work" || fail "openbox did not start: $(cat "$work/openbox.log")"

if command -v weston >/dev/null; then
    # Headless: it shows nothing on the X display.
    weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 \
        >"$work/weston.log" 2>&1 &
    weston_pid=$!
    xsession_pids=$weston_pid
    for _ in $(seq 100); do
        [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
        sleep 0.05
    done
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || fail "weston did not start"
    echo "Wayland display $WAYLAND_DISPLAY served by a headless weston"
fi

# Without Qt's Wayland platform (qt6-wayland) Qt would pick X anyway, and this
# run shows less than it could.
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null ||
    echo "note: qt6-wayland is not installed: Qt could not have chosen Wayland"

(cd "$repo/resources/sample" && exec "$app") >"$work/ombrel.log" 2>&1 &
app_pid=$!

# TITLE LEFT TOP: the window's frame (the window manager's decoration
# included) stands at LEFT, TOP on the X screen.
check_place() {
    local id fx fy
    read -r id fx fy < <(xsession_window_frame "$1") ||
        fail "the window \"$1\" did not appear on the X display"
    echo "\"$1\": frame at $fx,$fy (stored $2,$3)"
    [ "$fx" -eq "$2" ] && [ "$fy" -eq "$3" ] ||
        fail "\"$1\" stands at $fx,$fy instead of its stored $2,$3"
}

check_place 'Ombrel' 0 110
check_place 'Torvane - Pallette' 200 110
check_place 'Simulation Design' 200 200
check_place 'Object Inspector' 0 200
kill -0 "$app_pid" 2>/dev/null || fail "the editor ended early"
echo "PASSED"
