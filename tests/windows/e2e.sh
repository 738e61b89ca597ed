#!/usr/bin/env bash
# End-to-end test of the real Windows editor under Wine: a private X server
# (Xvfb) with a window manager (openbox), real pointer and key events
# (xdotool) and screenshots (ImageMagick), as tests/e2e/run.sh does for the
# Linux editor. Four starts in one session:
#   - from a folder with the sample pictures: the four windows in their
#     block, three elements placed, one dragged, a value typed into the
#     inspector and kept, and closing the control window ending the run with
#     code 0;
#   - with a palette picture that is no picture: the error box, and
#     start-up going on once it is dismissed;
#   - from a folder whose path is not ASCII: the same palette, pictures and all;
#   - at 150 % display scaling: the same block and client areas, scaled.
#   usage: e2e.sh PATH/TO/ombrel.exe
# Exit 0 on success, 77 when the X tools or Wine are missing (CTest reports a
# skip), 1 on failure; the screenshots of a failed run are kept and their
# folder printed. With OMBREL_E2E_SHOTS=DIR, every screenshot is also copied
# there.
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "usage: $0 PATH/TO/ombrel.exe" >&2
    exit 2
fi
app=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
repo=$(cd "$(dirname "$0")/../.." && pwd)

for tool in Xvfb openbox xdotool wmctrl xwininfo xprop import convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed"
        exit 77
    fi
done
. "$repo/tests/support/xsession.sh"
. "$repo/tests/windows/wine_session.sh"
missing=$(wine_session_tools)
if [ -n "$missing" ]; then
    echo "SKIPPED: Wine is not installed (no $missing)"
    exit 77
fi
wine_session_qt "$app" || {
    echo "FAILED: no Qt for Windows: set OMBREL_QT_WINDOWS to its prefix (scripts/windows/qt.sh)"
    exit 1
}

xsession_workdir wine-e2e "Screenshots and the editor's output"
shots=$work/shots
mkdir -p "$shots"
e2e_cleanup() {
    # Every step runs, whichever fails.
    set +e
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
        app_pid=""
    fi
    # Wine's processes first: they hold connections to the X server.
    wine_session_end
    if [ -n "${OMBREL_E2E_SHOTS:-}" ]; then
        mkdir -p "$OMBREL_E2E_SHOTS" && cp "$shots"/*.png "$OMBREL_E2E_SHOTS/" 2>/dev/null
    fi
    xsession_cleanup
}
trap e2e_cleanup EXIT

fail() {
    echo "FAILED: $*"
    if [ -s "$work/ombrel.log" ]; then
        echo "--- editor output ---"
        cat "$work/ombrel.log"
    fi
    exit 1
}

# Tall enough for the block at 150 %.
xsession_start_xvfb "$work" 1024x768 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
# Wine hands the environment on: a QT_QPA_PLATFORM meant for the in-process
# tests (offscreen) would keep the editor's windows off the screen.
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$work/runtime
# Wine reads the folder names it is given in the locale's encoding; a
# Windows machine's names are Unicode whatever the user's language.
[ "$(locale charmap 2>/dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8
xsession_start_openbox "$work" || fail "openbox did not start: $(cat "$work/openbox.log")"
wine_session_begin || fail "could not make a Wine prefix for the run"

# --- Picture helpers ---------------------------------------------------------

shot_no=0
shot=""     # the latest screenshot
previous="" # the one before it

snap() { # NAME: takes a screenshot of the whole screen into $shot
    previous=$shot
    shot_no=$((shot_no + 1))
    shot=$(printf '%s/%02d-%s.png' "$shots" "$shot_no" "$1")
    import -silent -window root "$shot" || fail "could not take a screenshot"
}
share_of() { # COLOUR SHOT X Y W H: the share of pixels of that colour, 0 to 1
    convert "$2" -crop "${5}x${6}+${3}+${4}" +repage -alpha off \
        -fill black +opaque "$1" -fill white -opaque "$1" -format '%[fx:mean]' info:
}
teal_share() { share_of 'rgb(0,128,128)' "$@"; }

# wait_until NAME TEST...: takes screenshots until TEST (run with $shot set)
# succeeds; returns 1 after about ten seconds. Wine's paints come later
# than a Linux program's.
wait_until() {
    local name=$1 _
    shift
    for _ in $(seq 40); do
        alive
        snap "$name"
        "$@" && return 0
        sleep 0.25
    done
    return 1
}

alive() {
    kill -0 "$app_pid" 2>/dev/null && return 0
    local code=0
    wait "$app_pid" || code=$?
    app_pid=""
    fail "the editor ended early with exit code $code"
}

# --- Windows -----------------------------------------------------------------

# The prefix has Wine draw the frames, as Windows does (Decorated=N): the X
# window is the whole Windows window, frame included, and openbox adds none.
# Its client area lies inside Windows' classic frame for these windows: a
# 4-pixel border and a 19-pixel caption.
border=4 caption=23
frame() { # ID: "X Y W H" of the frame, whoever draws it
    local x y w h l t r b
    read -r x y w h l t r b < <(geometry "$1")
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
origin() { # ID: the screen position of the window's client area, "X Y"
    local x y _
    read -r x y _ < <(geometry "$1")
    echo "$((x + border)) $((y + caption))"
}
client() { # ID: the size of the window's client area, "W H"
    local w h _
    read -r _ _ w h _ < <(geometry "$1")
    echo "$((w - 2 * border)) $((h - caption - border))"
}
managed() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q =; } # openbox has taken it on

# start_editor FOLDER: starts ombrel.exe under Wine in FOLDER; sets app_pid.
# The pointer is parked first where no window of the editor will stand, so
# that no button is drawn hovered.
start_editor() {
    xdotool mousemove 1000 620
    echo "=== started in $1" >>"$work/ombrel.log"
    (cd "$1" && exec "$repo/scripts/windows/wine.sh" "$app") >>"$work/ombrel.log" 2>&1 &
    app_pid=$!
}
# find_windows: waits for the four windows and sets ctl, pal, dsg and ins.
find_windows() {
    ctl=$(xsession_window_id 'Ombrel') || { alive; fail "the control window \"Ombrel\" did not appear"; }
    pal=$(xsession_window_id 'Torvane - Pallette') || { alive; fail "the palette did not appear"; }
    dsg=$(xsession_window_id 'Simulation Design') || { alive; fail "the design window did not appear"; }
    ins=$(xsession_window_id 'Object Inspector') || { alive; fail "the inspector did not appear"; }
}
# close_editor: closes the control window as the manager's close button does
# (WM_CLOSE under Wine) and expects the run to end with code 0.
close_editor() {
    alive
    wmctrl -i -c "$(printf '0x%x' "$ctl")"
    if ! xsession_wait_exit 20; then
        snap not-closed
        fail "the editor still runs 20 s after its control window was closed"
    fi
    [ "$app_code" -eq 0 ] || fail "the editor ended with exit code $app_code"
}
# sample FOLDER: a copy of the sample pictures in FOLDER/Icons.
sample() {
    mkdir -p "$1"
    cp -R "$repo/resources/sample/Icons" "$1/"
}

# Where things stand in the client areas (as in tests/e2e/run.sh). Palette:
# the first tab ("Simple") of the page control at (70,2) with 12-pixel tabs;
# a sheet's first button of 34 x 34 at (1,0) on it, the second beside it; the
# arrow ("No element") at (2,26), 66 x 33. Inspector: cells of 87 x 20 from
# (6,51), a line beside each: rows 21 apart, values from 94. Row 0 name, 1
# param1, 2 param2. Element size on the surface: the catalogue's Add, 50 x 50.
places() {
    read -r palX palY < <(origin "$pal")
    read -r dsgX dsgY < <(origin "$dsg")
    read -r insX insY < <(origin "$ins")
    tabX=$((palX + 84)) tabY=$((palY + 8))
    addX=$((palX + 90)) addY=$((palY + 35))
    firstBox=($((palX + 76)) $((palY + 21)) 28 28)
    slot2=($((palX + 111)) $((palY + 21)) 28 28)
    arrowBox=($((palX + 5)) $((palY + 29)) 60 27)
    paletteArea=("$palX" "$palY" 432 63)
    nameCell=($((insX + 97)) $((insY + 51 + 3)) 80 14)
    param1Cell=($((insX + 97)) $((insY + 72 + 3)) 80 14)
    param1Click=($((insX + 94 + 40)) $((insY + 72 + 10)))
    paramRows=($((insX + 8)) $((insY + 72 + 3)) 170 34)
    propertyGrid=($((insX + 6)) $((insY + 51)) 180 63)
}
E=50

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
surface_painted() { [ "$(teal_share "$shot" $((dsgX + 10)) $((dsgY + 10)) 400 220)" = 1 ]; }
# The sample's Function.bmp, the picture of Add, Sub and Mul, holds navy.
has_picture() { [ "$(share_of 'rgb(0,0,128)' "$shot" "${firstBox[@]}")" != 0 ]; }
painted_with_picture() { surface_painted && has_picture; }
region_changed() { # SHOT REGION...: the region differs from SHOT's
    local before=$1
    shift
    [ "$(region_id "$shot" "$@")" != "$(region_id "$before" "$@")" ]
}
steady() { # REGION...: the region is the same as in the screenshot before
    [ -n "$previous" ] && ! region_changed "$previous" "$@"
}

# --- 1. The block, placing and editing ----------------------------------------

plain=$work/plain
sample "$plain"
step "start ombrel.exe from a folder with the sample pictures"
begun=$SECONDS
start_editor "$plain"
find_windows
echo "   the four windows after $((SECONDS - begun)) s"

declare -A F C
measure() {
    local name
    for name in ctl pal dsg ins; do
        F[$name]=$(frame "${!name}")
        C[$name]=$(client "${!name}")
    done
}
# block SCALE: the four frames stand in their block at display scaling SCALE
# (percent), none covering another. The stored places, scaled, fit the
# classic frame: the control window's corner at (0,110), the right column
# from 200 and the lower row from 200, unless a frame reaches further.
block() {
    local scale=$1 id name a b ax ay aw ah bx by bw bh cx cy
    for id in $ctl $pal $dsg $ins; do
        wait_for 10 managed "$id" || fail "openbox did not take window $id on"
    done
    top=$((110 * scale / 100)) column=$((200 * scale / 100))
    # Wine may move a window once more after mapping it: the block is judged
    # once it holds, or after ten seconds as it then stands.
    wait_for 10 settled || true
    for name in ctl pal dsg ins; do echo "   $name: frame ${F[$name]} (x y w h)"; done
    block_right || {
        read -r cx cy _ <<<"${F[ctl]}"
        [ "$cx $cy" = "0 $top" ] || fail "the control window's frame stands at $cx,$cy, not 0,$top"
        fail "the block is not edge to edge: palette ${F[pal]}, design ${F[dsg]}, inspector ${F[ins]}" \
            "(right column expected at $right, lower row at $lower)"
    }
    names=(ctl pal dsg ins)
    for a in 0 1 2 3; do
        for b in $(seq $((a + 1)) 3); do
            read -r ax ay aw ah <<<"${F[${names[a]}]}"
            read -r bx by bw bh <<<"${F[${names[b]}]}"
            if [ "$ax" -lt $((bx + bw)) ] && [ "$bx" -lt $((ax + aw)) ] &&
                [ "$ay" -lt $((by + bh)) ] && [ "$by" -lt $((ay + ah)) ]; then
                fail "the frames of ${names[a]} and ${names[b]} overlap"
            fi
        done
    done
}
block_right() {
    local cx cy cw ch px py ph dx dy ix iy iw
    read -r cx cy cw ch <<<"${F[ctl]}"
    read -r px py _ ph <<<"${F[pal]}"
    read -r dx dy _ _ <<<"${F[dsg]}"
    read -r ix iy iw _ <<<"${F[ins]}"
    right=$(max $column "$(max $((cx + cw)) $((ix + iw)))")
    lower=$(max $column "$(max $((cy + ch)) $((py + ph)))")
    [ "$cx $cy" = "0 $top" ] && [ "$px $py" = "$right $top" ] &&
        [ "$dx $dy" = "$right $lower" ] && [ "$ix $iy" = "0 $lower" ]
}
settled() { measure && block_right; }

step "the four windows stand in their block, none covering another"
block 100
for name in ctl pal dsg ins; do echo "   $name: client ${C[$name]}"; done
[ "${C[ctl]}" = "192 63" ] || fail "the control window's client area is ${C[ctl]}, not 192 x 63"
[ "${C[pal]}" = "432 63" ] || fail "the palette's client area is ${C[pal]}, not 432 x 63"
[ "${C[dsg]}" = "432 251" ] || fail "the design window's client area is ${C[dsg]}, not 432 x 251"
[ "${C[ins]}" = "192 251" ] || fail "the inspector's client area is ${C[ins]}, not 192 x 251"

places
wait_until first-screen painted_with_picture || {
    surface_painted || fail "the design window does not show its empty teal surface"
    fail "the palette's first button shows no picture"
}
start=$shot
start_palette=$(region_id "$start" "${paletteArea[@]}")

step "choose Add on the \"Simple\" sheet of the palette"
[ "$(colours "$start" "${slot2[@]}")" -eq 1 ] ||
    fail "the palette's start sheet is expected to have a single button (\"Complex\": Mul)"
click $tabX $tabY
two_buttons() { [ "$(colours "$shot" "${slot2[@]}")" -gt 2 ]; }
wait_until simple-sheet two_buttons ||
    fail "clicking the \"Simple\" tab did not show its second button (Sub)"
simple=$shot
click $addX $addY
add_down() { region_changed "$simple" "${firstBox[@]}" && region_changed "$simple" "${arrowBox[@]}"; }
wait_until add-chosen add_down || fail "clicking Add did not put it down and the arrow up"
[ "$(colours "$shot" "${paramRows[@]}")" -eq 1 ] ||
    fail "the inspector shows property rows before any element is placed"

step "place three elements on the design window"
# Press points, each element clear of the others' rings.
spots=("$((dsgX + 30)) $((dsgY + 30))" "$((dsgX + 170)) $((dsgY + 40))" "$((dsgX + 300)) $((dsgY + 150))")
for i in 0 1 2; do
    read -r x y <<<"${spots[i]}"
    [ "$(teal_share "$shot" "$x" "$y" $E $E)" = 1 ] || fail "the surface is not empty where element $((i + 1)) goes"
    before=$shot
    click "$x" "$y"
    # Each new element takes the focus: the inspector shows its name.
    shown() { element_at "$x" "$y" && region_changed "$before" "${nameCell[@]}"; }
    wait_until "placed-$((i + 1))" shown || {
        element_at "$x" "$y" || fail "no $E x $E element appeared at the press point $((x - dsgX)),$((y - dsgY))"
        fail "the inspector does not show element $((i + 1)) after it was placed"
    }
done
[ "$(colours "$shot" "${paramRows[@]}")" -gt 2 ] ||
    fail "the inspector does not show the param1 and param2 rows of the placed Add"

step "drag the third element"
read -r x y <<<"${spots[2]}"
# Left and down, clear of the others and of its old place.
toX=$((x - 60)) toY=$((y + 30))
grabX=$((x + 25)) grabY=$((y + 30))
xdotool mousemove $grabX $grabY mousedown 1
for i in 1 2 3 4 5 6; do
    sleep 0.03
    xdotool mousemove $((grabX + (toX - x) * i / 6)) $((grabY + (toY - y) * i / 6))
done
sleep 0.05
xdotool mouseup 1
dragged() { element_at $toX $toY && [ "$(teal_share "$shot" "$x" "$y" $E $E)" = 1 ]; }
wait_until dragged dragged || {
    [ "$(teal_share "$shot" "$x" "$y" $E $E)" = 1 ] || fail "the element is still at its old place after the drag"
    fail "the element is not at the place it was dragged to"
}
spots[2]="$toX $toY"

step "type 42 into param1 of the third element"
before=$shot
click "${param1Click[@]}"
wait_until cell-clicked region_changed "$before" "${param1Cell[@]}" ||
    fail "clicking param1's value cell did not make it the current cell"
clicked=$shot
xdotool type --delay 30 42
xdotool key Return
wait_until typed region_changed "$clicked" "${param1Cell[@]}" ||
    fail "typing 42 and Return did not change param1's value cell"

step "select each element in turn: only the third holds 42"
# The grid is refilled from the element selected: the first two show the same
# param1 (the catalogue's), the third a different text, the value typed.
declare -a param1
for i in 0 1 2; do
    read -r x y <<<"${spots[i]}"
    before=$shot
    click $((x + 25)) $((y + 30))
    wait_until "selected-$((i + 1))" region_changed "$before" "${nameCell[@]}" ||
        fail "a click on element $((i + 1)) did not show it in the inspector"
    # Read once the grid has stopped changing, whatever paints the refill takes.
    wait_until "settled-$((i + 1))" steady "${propertyGrid[@]}" ||
        fail "the inspector kept changing after element $((i + 1)) was selected"
    param1[i]=$(region_id "$shot" "${param1Cell[@]}")
done
for i in 0 1 2; do
    read -r x y <<<"${spots[i]}"
    element_at "$x" "$y" || fail "element $((i + 1)) is no longer where it was placed"
done
[ "${param1[0]}" = "${param1[1]}" ] ||
    fail "the first two elements show different param1 values, though neither was edited"
[ "${param1[2]}" != "${param1[0]}" ] ||
    fail "the third element shows the same param1 as the others: the typed 42 was not kept"

step "close the control window"
close_editor

# --- 2. A palette picture that is no picture ----------------------------------

bad=$work/bad
sample "$bad"
echo "not a picture" >"$bad/Icons/Function.bmp"
step "start from a folder whose Icons/Function.bmp is not a picture"
start_editor "$bad"
box=$(xsession_window_id 'ombrel') || { alive; fail "no error box titled \"ombrel\" appeared"; }
snap bad-icon-box
! xsession_shown_id 'Object Inspector' >/dev/null ||
    fail "the inspector is up while the error box waits for an answer"
wait_for 10 is_active "$box" || fail "the error box is not the active window"
xdotool key Return
gone() { ! xsession_shown_id 'ombrel' >/dev/null; }
wait_for 10 gone || fail "Return did not dismiss the error box"
find_windows
snap bad-icon-after
close_editor

# --- 3. A folder whose path is not ASCII --------------------------------------

unicode="$work/Modèles Ünïcode"
sample "$unicode"
step "start from \"${unicode##*/}\""
start_editor "$unicode"
find_windows
places
same_palette() { [ "$(region_id "$shot" "${paletteArea[@]}")" = "$start_palette" ]; }
wait_until unicode-start same_palette || {
    has_picture || fail "started from \"${unicode##*/}\", the palette's buttons show no pictures"
    fail "started from \"${unicode##*/}\", the palette differs from its first start"
}
close_editor

# --- 4. 150 % display scaling --------------------------------------------------

step "start at 150 % display scaling (144 dots per inch)"
"$repo/scripts/windows/wine.sh" reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
    /t REG_DWORD /d 144 /f >/dev/null 2>&1 || fail "could not set the display scaling to 150 %"
start_editor "$plain"
find_windows
block 150
# The same layout, scaled: the design window's empty surface, all of its
# client area, is 432 x 251 scaled by 1.5, to the pixel Qt rounds to.
snap scaled
read -r x y w h <<<"${F[dsg]}"
surface=$(convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage -alpha off -fill black \
    +opaque 'rgb(0,128,128)' -fill white -opaque 'rgb(0,128,128)' -format '%@' info:)
surface=${surface%%+*}
echo "   design surface $surface"
case $surface in
648x376 | 648x377) ;;
*) fail "at 150 %, the design window's surface is $surface, not 648 x 376.5 (432 x 251 scaled)" ;;
esac
close_editor

failed=0
echo "PASSED: the block, three elements placed, one dragged and edited, the error box, a non-ASCII folder," \
    "the block at 150 %;" \
    "each run closed with exit code 0 ($SECONDS s)"
