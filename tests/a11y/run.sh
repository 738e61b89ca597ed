#!/usr/bin/env bash
# What a screen reader learns of the editor, read over AT-SPI: installs what
# is missing, then runs atspi_check.py, listening_check.py, random_calls.py
# (calls any program on the accessibility bus may make, seeded; the seed is
# printed) and early_calls.py (calls from the instant the editor appears on
# the bus), each in a D-Bus session of its own, which starts Xvfb, openbox,
# the accessibility bus and the editor.
#   usage: run.sh PATH/TO/ombrel
# Exit 0 when every check passed, 1 when one failed, 2 on wrong usage.
set -euo pipefail

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 PATH/TO/ombrel" >&2
    exit 2
fi
app=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

# What the checks read of text extents is what the package's users get: only
# the fonts it depends on.
export FONTCONFIG_FILE=${FONTCONFIG_FILE:-$repo/tests/fonts/package-fonts.conf}

. "$repo/scripts/setup.sh"
ombrel_install python3-pyatspi python3-dbus at-spi2-core dbus-daemon xvfb openbox xdotool

# Debian's Python, where python3-pyatspi lives, whatever python3 is first on
# the PATH. The editor runs in the sample folder, with its icons. Each check
# in a session of its own: the second listens before the editor starts.
status=0
dbus-run-session -- /usr/bin/python3 "$here/atspi_check.py" "$app" "$repo/resources/sample" ||
    status=1
dbus-run-session -- /usr/bin/python3 "$here/listening_check.py" "$app" "$repo/resources/sample" ||
    status=1
dbus-run-session -- /usr/bin/python3 "$here/random_calls.py" "$app" "$repo/resources/sample" ||
    status=1
dbus-run-session -- /usr/bin/python3 "$here/early_calls.py" "$app" "$repo/resources/sample" ||
    status=1
exit $status
