#!/usr/bin/env bash
# ./test.sh windows: installs what is missing (and builds Qt for Windows the
# first time), cross-builds the editor and its tests with mingw-w64 and runs
# them under Wine: the in-process suite on Qt's offscreen platform, then the
# real ombrel.exe on Xvfb with a window manager.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/setup.sh

ombrel_windows_setup
ombrel_build windows
# One Wine server for the whole run: each test program starts in it instead
# of bringing up a server of its own. Made before, ended after.
scripts/windows/wine.sh cmd /c exit 0
WINEPREFIX=${OMBREL_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/ombrel/wine} wineserver -p
stop_server() {
    WINEPREFIX=${OMBREL_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/ombrel/wine} wineserver -k 2>/dev/null || true
}
trap stop_server EXIT
ctest --preset windows -j "$(nproc)"
