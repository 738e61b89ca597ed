#!/usr/bin/env bash
# The editor's window rules under the window manager of a common desktop, on a
# private X server (Xvfb) with real input (xdotool): where the four windows
# stand for the frames that manager draws, which one ends active, what a
# click on the control window changes, hints, the group minimising and coming
# back, a window the user moved or maximised, and what closing each window
# does. Frames and title bars are found from the frame each window reports
# (_NET_FRAME_EXTENTS), never from one manager's sizes.
#   usage: window_rules.sh openbox|xfwm4|mutter|kwin PATH/TO/ombrel
# Exit 0 on success, 77 when the manager or the X tools are not installed
# (CTest reports a skip), 1 on failure; a failed run keeps its screenshots.
set -uo pipefail

if [ $# -ne 2 ] || [ ! -x "$2" ]; then
    echo "usage: $0 openbox|xfwm4|mutter|kwin PATH/TO/ombrel" >&2
    exit 2
fi
wm=$1
app=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
repo=$(cd "$(dirname "$0")/../.." && pwd)
. "$repo/tests/support/xsession.sh"

for tool in Xvfb xdotool xprop xwininfo wmctrl import convert dbus-daemon \
    "$(xsession_wm_program "$wm")"; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed"
        exit 77
    fi
done
case ":${LSAN_OPTIONS:-}:" in
*:suppressions=*) ;;
*) export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$repo/tests/lsan.supp" ;;
esac

xsession_workdir "wm-$wm" "Screenshots and the editor's output"
fail() {
    echo "FAILED ($wm): $*"
    [ -s "$work/ombrel.log" ] && { echo "--- editor output ---"; cat "$work/ombrel.log"; }
    exit 1
}

# mutter and kwin talk to a session bus: each run gets a private one, whose
# services (started on demand, and living on after a run) write to its log
# rather than to the caller's output.
dbus-daemon --session --nofork --print-address=3 3>"$work/bus" >"$work/bus.log" 2>&1 &
xsession_pids=$!
for _ in $(seq 100); do
    [ -s "$work/bus" ] && break
    sleep 0.05
done
[ -s "$work/bus" ] || fail "no D-Bus session bus: $(cat "$work/bus.log")"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

xsession_start_xvfb "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/runtime
xsession_start_wm "$work" "$wm" || fail "$wm did not start: $(cat "$work/$wm.log")"
# A manager that has just announced itself may still be setting up its frames.
sleep 1

shot_no=0
snap() { # NAME: a screenshot of the whole screen into $shot
    shot_no=$((shot_no + 1))
    shot=$(printf '%s/%02d-%s.png' "$work" "$shot_no" "$1")
    import -silent -window root "$shot" || fail "could not take a screenshot"
}
alive() {
    kill -0 "$app_pid" 2>/dev/null || {
        wait "$app_pid"
        fail "the editor ended early with exit code $?"
    }
}

# frame ID: "X Y W H" of the frame, decoration included.
frame() {
    local x y w h l t r b
    read -r x y w h l t r b < <(geometry "$1")
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
# title_point ID: a point on the title bar clear of its buttons: a third of the
# way in on a narrow window, some title heights in on a wide one (the buttons
# sit at the ends; kwin puts one a little left of the middle of a narrow one).
title_point() {
    local x y w h l t r b fw in
    read -r x y w h l t r b < <(geometry "$1")
    [ "$t" -gt 0 ] || return 1
    fw=$((w + l + r))
    in=$((t * 5 / 4))
    [ $in -lt $((fw / 3)) ] || in=$((fw / 3))
    echo "$((x - l + in)) $((y - t + t / 2))"
}
# close_point ID: the close button, at the right end of every one of these
# managers' title bars, about a title height square.
close_point() {
    local x y w h l t r b
    read -r x y w h l t r b < <(geometry "$1")
    [ "$t" -gt 0 ] || return 1
    echo "$((x + w + r - t / 2)) $((y - t + t / 2))"
}
state() { # ID: Normal, Iconic, or Withdrawn when the manager has let go of it
    local s
    s=$(xprop -id "$1" WM_STATE 2>/dev/null | awk '/window state:/ { print $NF }')
    echo "${s:-Withdrawn}"
}
is_state() { [ "$(state "$1")" = "$2" ]; }
activate() { wmctrl -i -a "$(printf '0x%x' "$1")"; }

# --- Start -------------------------------------------------------------------

step "start the editor"
cp -R "$repo/resources/sample" "$work/sample"
(cd "$work/sample" && exec "$app") >"$work/ombrel.log" 2>&1 &
app_pid=$!
ctl=$(xsession_window_id 'Ombrel') || fail "the control window did not appear"
pal=$(xsession_window_id 'Torvane - Pallette') || fail "the palette did not appear"
dsg=$(xsession_window_id 'Simulation Design') || fail "the design window did not appear"
ins=$(xsession_window_id 'Object Inspector') || fail "the inspector did not appear"
alive

step "the inspector ends active"
wait_for 10 is_active "$ins" ||
    fail "the inspector is not the active window after start-up: $(xprop -root _NET_ACTIVE_WINDOW); ctl $ctl pal $pal dsg $dsg ins $ins"
# Every window has been framed by now.
for id in $ctl $pal $dsg $ins; do
    wait_for 5 sh -c "xprop -id $id _NET_FRAME_EXTENTS | grep -q =" ||
        echo "note: window $id reports no frame"
done
snap started

step "the four windows stand edge to edge, none covering another"
declare -A F C
for name in ctl pal dsg ins; do
    F[$name]=$(frame "${!name}")
    read -r x y w h _ < <(geometry "${!name}")
    C[$name]="$w $h"
    echo "   $name: frame ${F[$name]} (x y w h), client $w x $h"
done
[ "${C[ctl]}" = "192 63" ] || fail "the control window's client area is ${C[ctl]}, not 192 x 63"
[ "${C[pal]}" = "432 63" ] || fail "the palette's client area is ${C[pal]}, not 432 x 63"
[ "${C[dsg]}" = "432 251" ] || fail "the design window's client area is ${C[dsg]}, not 432 x 251"
[ "${C[ins]}" = "192 251" ] || fail "the inspector's client area is ${C[ins]}, not 192 x 251"
read -r cx cy cw ch <<<"${F[ctl]}"
read -r px py _ ph <<<"${F[pal]}"
read -r dx dy _ _ <<<"${F[dsg]}"
read -r ix iy iw _ <<<"${F[ins]}"
[ "$cx $cy" = "0 110" ] || fail "the control window's frame stands at $cx,$cy, not 0,110"
right=$(max 200 "$(max $((cx + cw)) $((ix + iw)))")
lower=$(max 200 "$(max $((cy + ch)) $((py + ph)))")
[ "$px $py" = "$right 110" ] || fail "the palette's frame stands at $px,$py, not $right,110"
[ "$dx $dy" = "$right $lower" ] || fail "the design window's frame stands at $dx,$dy, not $right,$lower"
[ "$ix $iy" = "0 $lower" ] || fail "the inspector's frame stands at $ix,$iy, not 0,$lower"
if [ "$wm" = openbox ]; then
    [ "$right $lower" = "200 200" ] || fail "openbox's thin frames moved the block to $right,$lower"
fi
names=(ctl pal dsg ins)
for a in 0 1 2 3; do
    for b in $(seq $((a + 1)) 3); do
        read -r ax ay aw ah <<<"${F[${names[a]}]}"
        read -r bx by bw bh <<<"${F[${names[b]}]}"
        if [ $ax -lt $((bx + bw)) ] && [ $bx -lt $((ax + aw)) ] &&
            [ $ay -lt $((by + bh)) ] && [ $by -lt $((ay + ah)) ]; then
            fail "the frames of ${names[a]} and ${names[b]} overlap"
        fi
    done
done

step "a click on a control button changes nothing in the control window"
# Made active from its title bar first: a compositing manager (mutter, kwin)
# casts the active window's shadow over its neighbours, which is no frame.
read -r cx cy cw ch _ < <(geometry "$ctl")
read -r tx ty < <(title_point "$ctl") || fail "the control window reports no title bar"
xdotool mousemove "$tx" "$ty" click 1
wait_for 5 is_active "$ctl" || fail "a click on its title bar did not make the control window active"
xdotool mousemove $((cx + 600)) $((cy + 450))
# Judged from the window's own pixels, not the screen's: a compositing
# manager (mutter) on a busy machine may leave the screen showing a frame
# the window has already painted over, the button drawn pressed after its
# release. And judged once they have stopped changing after the activation.
window_id() { # a hash of the control window's own pixels
    import -silent -window "$ctl" "$work/control.png" && convert "$work/control.png" -format '%#' info:
}
before=""
settled_window() {
    local previous=$before
    before=$(window_id)
    [ "$before" = "$previous" ]
}
wait_for 5 settled_window || fail "the control window kept changing after it was made active"
snap before-click
# SpdBtn1 stands at (4,4) on the panel, 25 x 25.
xdotool mousemove $((cx + 16)) $((cy + 16)) click 1
xdotool mousemove $((cx + 600)) $((cy + 450))
# The button goes down on the press and up on the release; the window is
# judged once the release has been painted (a slow build, a busy machine).
unchanged() { [ "$(window_id)" = "$before" ]; }
wait_for 5 unchanged || {
    cp "$work/control.png" "$work/control-after-click.png"
    fail "a click on a control button changed the control window's pixels"
}
is_active "$ctl" || fail "a click on a control button left the control window inactive"

step "a palette button shows its hint"
read -r px py _ ph _ < <(geometry "$pal")
# The first button of the opening sheet, 34 x 34 at (1,0) on a sheet that
# starts at about (72,14) on the palette; the hint appears below the pointer.
hintBox=($((px + 80)) $((py + 50)) 120 40)
snap no-hint
quiet=$(region_id "$shot" "${hintBox[@]}")
xdotool mousemove $((px + 92)) $((py + 30))
hinted() {
    snap hint
    [ "$(region_id "$shot" "${hintBox[@]}")" != "$quiet" ]
}
wait_for 5 hinted || fail "no hint appeared below the palette's first button"
xdotool mousemove $((cx + 600)) $((cy + 450))

step "minimising the control window takes the group down, restoring brings it back"
declare -A placed
for name in ctl pal dsg ins; do placed[$name]=$(frame "${!name}"); done
xdotool windowminimize "$ctl"
for name in ctl pal dsg ins; do
    wait_for 5 is_state "${!name}" Iconic || fail "$name is $(state "${!name}") with the control window minimised"
done
activate "$ctl"
for name in ctl pal dsg ins; do
    wait_for 5 is_state "${!name}" Normal || fail "$name is $(state "${!name}") after restoring"
done
back_in_place() {
    local name
    for name in ctl pal dsg ins; do
        [ "$(frame "${!name}")" = "${placed[$name]}" ] || return 1
    done
}
wait_for 5 back_in_place || for name in ctl pal dsg ins; do
    [ "$(frame "${!name}")" = "${placed[$name]}" ] ||
        fail "$name came back at $(frame "${!name}"), not ${placed[$name]}"
done

step "the design window stays where the user drags it, also after restoring"
read -r tx ty < <(title_point "$dsg") || fail "the design window reports no title bar"
read -r ox oy _ _ <<<"${placed[dsg]}"
xdotool mousemove "$tx" "$ty" mousedown 1
for i in $(seq 1 10); do
    xdotool mousemove $((tx + 6 * i)) $((ty + 8 * i))
    sleep 0.05
done
xdotool mouseup 1
# Read once the manager has finished the move.
moved=""
dropped() {
    local previous=$moved
    sleep 0.2
    moved=$(frame "$dsg")
    [ "$moved" = "$previous" ]
}
wait_for 5 dropped || fail "the design window kept moving after the drag ended"
read -r mx my _ <<<"$moved"
[ "$mx $my" != "$ox $oy" ] || fail "dragging its title bar did not move the design window"
xdotool windowminimize "$ctl"
wait_for 5 is_state "$dsg" Iconic || fail "the design window did not go down with the group"
activate "$ctl"
wait_for 5 is_state "$dsg" Normal || fail "the design window did not come back with the group"
at_moved() { [ "$(frame "$dsg")" = "$moved" ]; }
wait_for 5 at_moved || fail "the design window came back at $(frame "$dsg"), not at $moved where the user put it"

step "the design window maximises from its frame and comes back"
# A compositing manager (mutter) plays the group's coming back as an effect,
# and takes no click on a frame until it is over: clicked once the screen
# around the window has stopped changing.
read -r fx fy fw fh <<<"$moved"
shown=""
screen_settled() {
    local previous=$shown
    snap restored
    shown=$(region_id "$shot" "$fx" "$fy" "$fw" "$fh")
    [ "$shown" = "$previous" ]
}
wait_for 5 screen_settled || fail "the screen kept changing around the restored design window"
read -r tx ty < <(title_point "$dsg")
xdotool mousemove "$tx" "$ty" click --repeat 2 --delay 100 1
grown() {
    local w h
    read -r _ _ w h _ < <(geometry "$dsg")
    [ "$w" -gt 432 ] && [ "$h" -gt 251 ]
}
wait_for 5 grown || { snap not-maximised; fail "a double click on its title bar did not maximise the design window"; }
snap maximised
read -r tx ty < <(title_point "$dsg")
xdotool mousemove "$tx" "$ty" click --repeat 2 --delay 100 1
back() { [ "$(frame "$dsg")" = "$moved" ]; }
wait_for 5 back || fail "the design window came back at $(frame "$dsg"), not at $moved"

# --- Closing -----------------------------------------------------------------

# close ID [key]: closes the window from its frame's close button, or with
# "key" by the manager's own close key, Alt+F4 (a bare mutter binds no keys,
# and kwin's need a desktop's shortcut daemon).
close() {
    local x y
    if [ "${2:-}" = key ]; then
        activate "$1"
        wait_for 5 is_active "$1" || fail "window $1 did not become active to be closed"
        xdotool key --clearmodifiers alt+F4
    else
        read -r x y < <(close_point "$1") || fail "window $1 reports no title bar"
        xdotool mousemove "$x" "$y" click 1
    fi
}
case $wm in
openbox | xfwm4) close_key=key ;;
*) close_key="" ;;
esac

step "closing the palette minimises it; it comes back as it was"
placed_pal=$(frame "$pal")
close "$pal" $close_key
wait_for 5 is_state "$pal" Iconic || fail "the palette is $(state "$pal") after closing it"
alive
activate "$pal"
wait_for 5 is_state "$pal" Normal || fail "the palette did not come back"
at_placed() { [ "$(frame "$pal")" = "$placed_pal" ]; }
wait_for 5 at_placed || fail "the palette came back at $(frame "$pal"), not $placed_pal"

step "closing the design window minimises it"
close "$dsg"
wait_for 5 is_state "$dsg" Iconic || fail "the design window is $(state "$dsg") after closing it"
alive

step "closing the inspector hides it"
close "$ins"
hidden() { ! xwininfo -id "$ins" | grep -q IsViewable && ! is_state "$ins" Iconic; }
wait_for 5 hidden || fail "the inspector is $(state "$ins") after closing it, not hidden"
alive

step "closing the control window ends the run with exit code 0"
close "$ctl"
xsession_wait_exit 10 || fail "the editor still runs 10 s after its control window was closed"
[ "$app_code" -eq 0 ] || fail "the editor ended with exit code $app_code"

failed=0
echo "PASSED ($wm): block edge to edge (right column at $right, lower row at $lower), every window rule held"
