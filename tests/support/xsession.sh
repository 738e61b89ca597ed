# shellcheck shell=bash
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

# xsession_start_xvfb WORK [WxH]: starts Xvfb, with a screen of 1024 x 640
# unless given, on a display it picks itself (so that parallel runs cannot
# collide), exports DISPLAY and sets xvfb_pid.
xsession_start_xvfb() {
    local work=$1 size=${2:-1024x640} _
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" \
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

# xsession_shown_id TITLE: prints the id of a visible window titled exactly
# TITLE on $DISPLAY, letter case included (xdotool's search ignores case, and
# the error box "ombrel" must not pass for the control window "Ombrel").
# Returns 1 when there is none now.
xsession_shown_id() {
    local id
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# xsession_window_id TITLE: waits for a visible window titled exactly TITLE on
# $DISPLAY and prints its id. Returns 1 when none appeared within
# $xsession_window_wait seconds, or at once when the editor ($app_pid, when
# set) has ended without showing it.
xsession_window_id() {
    local end=$((SECONDS + xsession_window_wait))
    while :; do
        xsession_shown_id "$1" && return 0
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


# --- Shared by the scripts that drive the editor on a screen -----------------

step() { echo "-- $*"; }

# wait_for SECONDS TEST...: runs TEST every 0.1 s until it succeeds.
wait_for() {
    local tries=$(($1 * 10)) _
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

max() { echo $(($1 > $2 ? $1 : $2)); }

click() { # X Y: a left click at a screen point
    xdotool mousemove "$1" "$2" click 1
}

# Regions are given as X Y W H in screen pixels.
region_id() { # SHOT X Y W H: a hash of the region's pixels
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -format '%#' info:
}

colours() { # SHOT X Y W H: the number of distinct colours in the region
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -format '%k' info:
}

# geometry ID: "X Y W H L T R B", the client area on the screen and the frame's
# left, top, right and bottom widths as the manager reports them (0 without).
geometry() {
    local x y w h l t r b
    read -r x y w h < <(xwininfo -id "$1" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
    # _NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS |
        awk -F' = ' 'NF == 2 { gsub(",", " ", $2); print $2; next } { print 0, 0, 0, 0 }')
    echo "$x $y $w $h ${l:-0} ${t:-0} ${r:-0} ${b:-0}"
}

is_active() { # ID: whether the manager names it as the active window
    local active
    active=$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-fA-F]*\).*/\1/p')
    [ -n "$active" ] && [ $((active)) -eq "$1" ]
}
