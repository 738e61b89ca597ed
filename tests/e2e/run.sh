#!/usr/bin/env bash
# End-to-end test of the real editor: a private X server (Xvfb) with a window
# manager (openbox), real pointer and key events (xdotool), and screenshots
# (ImageMagick) to check that every step changed what a user sees.
#   usage: run.sh PATH/TO/ombrel
# Exit 0 on success, 77 when the X tools are missing (CTest reports a skip),
# 1 on failure; the screenshots of a failed run are kept and their folder printed.
set -uo pipefail

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 PATH/TO/ombrel" >&2
    exit 2
fi
app=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
repo=$(cd "$(dirname "$0")/../.." && pwd)
# A sanitized editor started from here must skip the same leaks inside system
# libraries as the tests CTest starts itself; a run by hand, or a runner that
# does not pass CTest's environment on, would otherwise miss the file.
case ":${LSAN_OPTIONS:-}:" in
*:suppressions=*) ;;
*) export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$repo/tests/lsan.supp" ;;
esac

for tool in Xvfb openbox xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: Xvfb/openbox/xdotool not installed"
        exit 77
    fi
done
for tool in import convert xwininfo xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: ImageMagick/x11-utils not installed (no $tool)"
        exit 77
    fi
done

. "$repo/tests/support/xsession.sh"
xsession_workdir e2e "Screenshots and the editor's output"
shots=$work/shots
mkdir -p "$shots"

fail() {
    echo "FAILED: $*"
    if [ -s "$work/ombrel.log" ]; then
        echo "--- editor output ---"
        cat "$work/ombrel.log"
    fi
    exit 1
}

# --- Screen ----------------------------------------------------------------

xsession_start_xvfb "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/runtime

xsession_start_openbox "$work" || fail "openbox did not start: $(cat "$work/openbox.log")"

# --- Picture helpers ---------------------------------------------------------

shot_no=0
shot="" # the latest screenshot

snap() { # NAME: takes a screenshot of the whole screen into $shot
    shot_no=$((shot_no + 1))
    shot=$(printf '%s/%02d-%s.png' "$shots" "$shot_no" "$1")
    import -silent -window root "$shot" || fail "could not take a screenshot"
}

teal_share() { # SHOT X Y W H: the share of the design surface's teal, 0 to 1
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -alpha off \
        -fill black +opaque 'rgb(0,128,128)' -fill white -opaque 'rgb(0,128,128)' \
        -format '%[fx:mean]' info:
}
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 < b + 0) }'; }

# wait_until NAME TEST...: takes screenshots until TEST (run with $shot set)
# succeeds; returns 1 after about five seconds.
wait_until() {
    local name=$1 _
    shift
    for _ in $(seq 25); do
        alive
        snap "$name"
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

alive() {
    kill -0 "$app_pid" 2>/dev/null || {
        wait "$app_pid"
        fail "the editor ended early with exit code $?"
    }
}

# --- Windows -----------------------------------------------------------------

find_window() { # TITLE: the id of the visible window with exactly this title
    xsession_window_id "$1"
}

origin() { # ID: the screen position of the window's client area, "X Y"
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
                             END { print x, y }'
}

# --- Start -------------------------------------------------------------------

step "start the editor"
cp -R "$repo/resources/sample" "$work/sample"
(cd "$work/sample" && exec "$app") >"$work/ombrel.log" 2>&1 &
app_pid=$!

ctl=$(find_window 'Ombrel')
pal=$(find_window 'Torvane - Pallette')
dsg=$(find_window 'Simulation Design')
ins=$(find_window 'Object Inspector')
alive
[ -n "$ctl" ] || fail "the control window \"Ombrel\" did not appear"
[ -n "$pal" ] || fail "the palette \"Torvane - Pallette\" did not appear"
[ -n "$dsg" ] || fail "the design window \"Simulation Design\" did not appear"
[ -n "$ins" ] || fail "the inspector \"Object Inspector\" did not appear"
read -r palX palY < <(origin "$pal")
read -r dsgX dsgY < <(origin "$dsg")
read -r insX insY < <(origin "$ins")

# Element size on the surface (the catalogue's Add is 50 x 50).
E=50
# Where the element is placed, and where it is dragged to (client points of the
# design window); the two places do not overlap.
placeX=$((dsgX + 100)) placeY=$((dsgY + 80))
dragDX=150 dragDY=60
movedX=$((placeX + dragDX)) movedY=$((placeY + dragDY))
# A second element, clear of both.
secondX=$((dsgX + 30)) secondY=$((dsgY + 160))
# Palette: the first tab ("Simple") of the page control at (70,2) with 12-pixel
# tabs; its first button (Add) of 34 x 34 at (1,0) in the sheet; the second
# button's slot beside it; the arrow ("No element") at (2,26), 66 x 33.
tabX=$((palX + 84)) tabY=$((palY + 8))
addX=$((palX + 90)) addY=$((palY + 35))
slot2=($((palX + 111)) $((palY + 21)) 28 28)
addBox=($((palX + 76)) $((palY + 21)) 28 28)
arrowBox=($((palX + 5)) $((palY + 29)) 60 27)
# Inspector: the property grid's cells start below the name box (26), the
# tabs and the borders, at (6, 51); cells are 87 x 20 with a line beside each,
# so rows are 21 apart and the value column starts at 94. Row 0 name, 1
# param1, 2 param2.
rowY() { echo $((insY + 51 + 21 * $1)); }
nameCell=($((insX + 97)) $(($(rowY 0) + 3)) 80 14)
param1Cell=($((insX + 97)) $(($(rowY 1) + 3)) 80 14)
paramRows=($((insX + 8)) $(($(rowY 1) + 3)) 170 34)

surface_painted() { [ "$(teal_share "$shot" $((dsgX + 10)) $((dsgY + 10)) 400 220)" = 1 ]; }
wait_until start surface_painted ||
    fail "the design window does not show its empty teal surface"
start=$shot

# --- Palette: page "Function", sheet "Simple", element Add ------------------

step "choose the \"Simple\" sheet of the palette"
[ "$(colours "$start" "${slot2[@]}")" -eq 1 ] ||
    fail "the palette's start sheet is expected to have a single button (\"Complex\": Mul)"
click $tabX $tabY
two_buttons() { [ "$(colours "$shot" "${slot2[@]}")" -gt 2 ]; }
wait_until simple-sheet two_buttons ||
    fail "clicking the \"Simple\" tab did not show its second button (Sub)"
simple=$shot

step "choose Add on the palette"
click $addX $addY
add_down() {
    [ "$(region_id "$shot" "${addBox[@]}")" != "$(region_id "$simple" "${addBox[@]}")" ] &&
        [ "$(region_id "$shot" "${arrowBox[@]}")" != "$(region_id "$simple" "${arrowBox[@]}")" ]
}
wait_until add-chosen add_down ||
    fail "clicking Add did not put it down and the arrow up"
chosen=$shot
[ "$(colours "$chosen" "${paramRows[@]}")" -eq 1 ] ||
    fail "the inspector shows property rows before any element is placed"

# --- Design window: place -----------------------------------------------------

# The element covers exactly E x E pixels from the press point: nothing teal
# inside, only teal in a ring two pixels outside.
element_at() { # X Y
    local x=$1 y=$2
    [ "$(teal_share "$shot" "$x" "$y" $E $E)" = 0 ] &&
        [ "$(teal_share "$shot" $((x - 2)) $((y - 2)) $((E + 4)) 1)" = 1 ] &&
        [ "$(teal_share "$shot" $((x - 2)) $((y + E + 1)) $((E + 4)) 1)" = 1 ] &&
        [ "$(teal_share "$shot" $((x - 2)) $((y - 2)) 1 $((E + 4)))" = 1 ] &&
        [ "$(teal_share "$shot" $((x + E + 1)) $((y - 2)) 1 $((E + 4)))" = 1 ]
}
surface_empty_at() { [ "$(teal_share "$shot" "$1" "$2" $E $E)" = 1 ]; }

step "press on the design window"
surface_empty_at $placeX $placeY || fail "the design surface is not empty where the element goes"
click $placeX $placeY
placed() { element_at $placeX $placeY && [ "$(colours "$shot" "${paramRows[@]}")" -gt 2 ]; }
wait_until placed placed || {
    element_at $placeX $placeY ||
        fail "no 50 x 50 element appeared at the press point ($((placeX - dsgX)),$((placeY - dsgY)))"
    fail "the inspector does not show the param1 and param2 rows of the placed Add"
}

# --- Design window: drag ------------------------------------------------------

step "drag the element"
grabX=$((placeX + 25)) grabY=$((placeY + 30))
xdotool mousemove $grabX $grabY mousedown 1
for i in 1 2 3 4 5 6; do
    sleep 0.03
    xdotool mousemove $((grabX + dragDX * i / 6)) $((grabY + dragDY * i / 6))
done
sleep 0.05
xdotool mouseup 1
dragged() { element_at $movedX $movedY && surface_empty_at $placeX $placeY; }
wait_until dragged dragged || {
    surface_empty_at $placeX $placeY || fail "the element is still at its old place after the drag"
    fail "the element is not at the place it was dragged to (+$dragDX,+$dragDY)"
}

# --- Inspector: type a value --------------------------------------------------

step "type 42 into param1 in the inspector"
before=$shot
click $((insX + 94 + 40)) $(($(rowY 1) + 10))
cell_changed_since() { # SHOT: param1's value cell differs from SHOT's
    [ "$(region_id "$shot" "${param1Cell[@]}")" != "$(region_id "$1" "${param1Cell[@]}")" ]
}
wait_until cell-clicked cell_changed_since "$before" ||
    fail "clicking param1's value cell did not make it the current cell"
clicked=$shot
xdotool type --delay 30 42
xdotool key Return
wait_until typed cell_changed_since "$clicked" ||
    fail "typing 42 and Return did not change param1's value cell"
sleep 0.2
snap typed

# --- Write-through ------------------------------------------------------------

# The grid is refilled from the element whenever another element is selected:
# a second Add shows its own param1 (1); selecting the first again must show a
# different text, the 42 that was written into it.
step "check that 42 was written into the element"
beforeSecond=$shot
click $secondX $secondY
second_shown() {
    element_at $secondX $secondY &&
        [ "$(region_id "$shot" "${nameCell[@]}")" != "$(region_id "$beforeSecond" "${nameCell[@]}")" ]
}
wait_until second-element second_shown ||
    fail "a second press did not place Add2 and show it in the inspector"
sleep 0.2
snap second-element
second=$shot
click $((movedX + 25)) $((movedY + 30))
wait_until first-again cell_changed_since "$second" ||
    fail "selecting Add1 again shows the same param1 as the new Add2: the typed value was not kept"
element_at $movedX $movedY || fail "a click on the element moved it"

# --- Close ------------------------------------------------------------------

step "close the control window"
alive
# A click on its title bar makes it the active window, as a user would; then
# openbox's Alt+F4 asks it to close (WM_DELETE_WINDOW).
read -r ctlX ctlY < <(origin "$ctl")
click $((ctlX + 40)) $((ctlY - 6))
ctl_hex=$(printf '0x%x' "$ctl")
for _ in $(seq 50); do
    xprop -root _NET_ACTIVE_WINDOW | grep -qi "$ctl_hex\$" && break
    sleep 0.1
done
xprop -root _NET_ACTIVE_WINDOW | grep -qi "$ctl_hex\$" ||
    fail "a click on its title bar did not make the control window active"
xdotool key --clearmodifiers alt+F4
if ! xsession_wait_exit 10; then
    snap not-closed
    fail "the editor still runs 10 s after its control window was closed"
fi
[ "$app_code" -eq 0 ] || fail "the editor ended with exit code $app_code"

failed=0
echo "PASSED: placed, dragged and edited an element; the editor closed with exit code 0"
