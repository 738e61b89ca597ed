#!/usr/bin/env bash
# What Orca says while a user lays out a model through the accessibility
# interface and the keyboard: installs what is missing, then runs
# orca_walk.py in a D-Bus session of its own and prints Orca's speech step
# by step. Not part of ./test.sh: it shows, it does not check.
#   usage: orca.sh PATH/TO/ombrel [ORCA_DEBUG_LOG]
set -euo pipefail

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 PATH/TO/ombrel [ORCA_DEBUG_LOG]" >&2
    exit 2
fi
app=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
log=${2:-$(mktemp -d /tmp/ombrel-orca.XXXXXX)/orca-debug.log}

. "$repo/scripts/setup.sh"
ombrel_install orca speech-dispatcher python3-pyatspi at-spi2-core dbus-daemon xvfb openbox xdotool

echo "Orca's debug log: $log"
exec dbus-run-session -- /usr/bin/python3 "$here/orca_walk.py" "$app" "$repo/resources/sample" "$log"
