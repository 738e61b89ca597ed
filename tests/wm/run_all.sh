#!/usr/bin/env bash
# Runs the window rules under all four desktops' window managers, installing
# what is missing (xfwm4; mutter; kwin_x11 with its Breeze frames), and says
# how long each took.
#   usage: run_all.sh PATH/TO/ombrel
set -uo pipefail
[ $# -eq 1 ] || { echo "usage: $0 PATH/TO/ombrel" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/setup.sh"
ombrel_install xvfb xdotool x11-utils wmctrl imagemagick dbus-daemon openbox xfwm4 mutter \
    kwin-x11 breeze
status=0
for wm in openbox xfwm4 mutter kwin; do
    start=$SECONDS
    "$here/window_rules.sh" "$wm" "$1" 2>/dev/null | grep -E '^(--|   |PASSED|FAILED|SKIPPED)'
    code=${PIPESTATUS[0]}
    echo "   $wm: exit $code in $((SECONDS - start)) s"
    [ "$code" -eq 0 ] || status=1
done
exit $status
