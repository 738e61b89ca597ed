#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests run in, once: scripts/windows/wineprefix.sh DIR.
# A new prefix takes some 15 seconds (wineboot); later calls return at once
# while the stamp matches this script.
set -euo pipefail
prefix=$1
stamp="$(sha1sum "$0" | cut -c1-12)"
[ -f "$prefix/.ombrel-stamp" ] && [ "$(cat "$prefix/.ombrel-stamp")" = "$stamp" ] && exit 0
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
rm -rf "$prefix"
mkdir -p "$prefix"
wineboot --init >/dev/null 2>&1
wineserver --wait
echo "$stamp" >"$prefix/.ombrel-stamp"
