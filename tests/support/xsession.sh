# Sourced by the scripts that run the real editor on a private X server: a
# scratch folder that goes with them, a virtual screen (Xvfb) and a window
# manager (openbox), each waited for.
# Both functions return 1 when the program did not come up in about five
# seconds; what it printed is in WORK/xvfb.log and WORK/openbox.log.

# xsession_workdir NAME [KEPT]: makes the scratch folder $work, with a
# private runtime folder, and on exit ends the processes in $app_pid,
# $xsession_pids, $wm_pid and $xvfb_pid and removes the folder; with KEPT
# ("Screenshots"), a run that did not set failed=0 keeps it and says so.
xsession_workdir() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/ombrel-$1.XXXXXX")
    mkdir -p "$work/runtime"
    chmod 700 "$work/runtime"
    xsession_kept=${2:-}
    xvfb_pid="" wm_pid="" app_pid="" xsession_pids="" failed=1
    trap xsession_cleanup EXIT
    trap 'exit 1' INT TERM
}

xsession_cleanup() {
    local pid
    for pid in $app_pid $xsession_pids $wm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    if [ "$failed" -eq 0 ] || [ -z "$xsession_kept" ]; then
        rm -rf "$work"
    else
        echo "$xsession_kept are kept in $work"
    fi
}

# xsession_start_xvfb WORK: starts Xvfb on a display it picks itself (so that
# parallel runs cannot collide), exports DISPLAY and sets xvfb_pid.
xsession_start_xvfb() {
    local work=$1 _
    Xvfb -displayfd 3 -screen 0 1024x640x24 -nolisten tcp 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    [ -s "$work/display" ] || return 1
    DISPLAY=:$(head -n1 "$work/display")
    export DISPLAY
}

# xsession_start_openbox WORK: starts openbox on $DISPLAY (xsession_start_wm).
xsession_start_openbox() {
    xsession_start_wm "$1" openbox
}

# xsession_start_wm WORK NAME: starts the window manager of a common desktop on
# $DISPLAY: openbox, xfwm4 (Xfce), mutter (GNOME, as an X11 manager) or kwin
# (KDE Plasma, kwin_x11 with its Breeze frames); sets wm_pid and waits until it
# has announced itself on the root window. mutter and kwin need a D-Bus
# session bus. Returns 2 for an unknown name.
xsession_start_wm() {
    local work=$1 name=$2 _
    local -a command
    case $name in
    openbox) command=(openbox) ;;
    xfwm4) command=(xfwm4 --compositor=off) ;;
    mutter) command=(mutter --x11 --replace --sm-disable) ;;
    kwin) command=(env KWIN_COMPOSE=N kwin_x11 --replace) ;;
    *) return 2 ;;
    esac
    "${command[@]}" >"$work/$name.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 400); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$wm_pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# xsession_wm_program NAME: the program that runs the manager of that name.
xsession_wm_program() {
    case $1 in
    kwin) echo kwin_x11 ;;
    *) echo "$1" ;;
    esac
}

# How long the editor's first window may take to appear. A start-up takes a
# second or two, but on a machine with two cores shared by parallel tests,
# other builds and a sanitized editor it has once taken more than 30 seconds;
# the wait ends early when the editor has ended.
xsession_window_wait=120

# xsession_window_id TITLE: waits for a visible window titled exactly TITLE on
# $DISPLAY and prints its id. Returns 1 when none appeared within
# $xsession_window_wait seconds, or at once when the editor ($app_pid, when
# set) has ended without showing it.
xsession_window_id() {
    local id end=$((SECONDS + xsession_window_wait))
    while :; do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        if [ -n "${app_pid:-}" ] && ! kill -0 "$app_pid" 2>/dev/null; then
            return 1
        fi
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.2
    done
}

# xsession_wait_exit SECONDS: waits up to SECONDS for the editor ($app_pid)
# to end, as it should once its control window is closed; then sets
# $app_code to its exit code and clears $app_pid, so that the clean-up leaves
# it be. Returns 1, with the editor still running, when it has not ended in
# time.
# shellcheck disable=SC2034 # app_code is for the caller
xsession_wait_exit() {
    local _
    for _ in $(seq $(($1 * 10))); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && return 1
    app_code=0
    wait "$app_pid" || app_code=$?
    app_pid=""
}

# xsession_window_frame TITLE: waits for a visible window titled exactly TITLE
# on $DISPLAY (xsession_window_id) and prints "ID LEFT TOP": its window id and
# where its frame (the window manager's decoration included) stands on the
# screen. Returns 1 when no such window appears.
xsession_window_frame() {
    local id x y left top
    id=$(xsession_window_id "$1") || return 1
    read -r x y < <(xwininfo -id "$id" |
        awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')
    # _NET_FRAME_EXTENTS = left, right, top, bottom
    read -r left top < <(xprop -id "$id" _NET_FRAME_EXTENTS |
        awk -F'[=,]' '{ print $2 + 0, $4 + 0 }')
    echo "$id $((x - left)) $((y - top))"
}
