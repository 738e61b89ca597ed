#!/usr/bin/env bash
# A blind user's walk with Orca's own keys: installs what is missing, then
# runs orca_walk.py in a D-Bus session of its own, where Orca is started
# before the editor and driven by its keys alone. Prints what Orca said at
# each step and exits 1 when a step did not hear what it must. Not part of
# ./test.sh: Orca takes seconds per key on a busy machine.
#   usage: orca.sh PATH/TO/ombrel [ORCA_DEBUG_LOG]
set -euo pipefail

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 PATH/TO/ombrel [ORCA_DEBUG_LOG]" >&2
    exit 2
fi
app=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

. "$repo/scripts/setup.sh"
ombrel_install orca python3-pyatspi at-spi2-core dbus-daemon xvfb openbox xdotool

# Orca runs inside this private session: no other user's or job's screen
# reader sees it, and it ends none of them.
exec dbus-run-session -- /usr/bin/python3 "$here/orca_walk.py" "$app" "$repo/resources/sample" ${2:+"$2"}
