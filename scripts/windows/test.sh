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
# of bringing up a server of its own. Made before (one already running
# serves as well: wineserver then refuses with 2), ended after.
scripts/windows/wine.sh --server -p || [ $? -eq 2 ]
trap 'scripts/windows/wine.sh --server -k 2>/dev/null || true' EXIT
# The prefix's own programs (services, the desktop) start with the first
# program of a server: here, rather than inside the first test's listing,
# which CTest gives a time limit.
scripts/windows/wine.sh cmd /c exit 0
ctest --preset windows -j "$(nproc)"
