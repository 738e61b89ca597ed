#!/usr/bin/env bash
# Runs a Windows program of ours under Wine:
#   scripts/windows/wine.sh PROGRAM.exe [ARGUMENTS...]
#   scripts/windows/wine.sh --server [WINESERVER OPTIONS...]  (that prefix's server)
# in the project's own Wine prefix ($OMBREL_WINEPREFIX, by default
# ~/.cache/ombrel/wine), made once with the fonts and font substitutes a
# Windows machine has, and with Qt's DLLs and the compiler's runtime on the
# DLL search path (OMBREL_QT_WINDOWS: the Qt prefix; scripts/windows/qt.sh
# prints it). Returns the program's exit code.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${OMBREL_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ombrel}
export WINEPREFIX=${OMBREL_WINEPREFIX:-$cache/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialogs when the prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

windows_path() { local p=${1//\//\\}; echo "Z:$p"; }
qt=${OMBREL_QT_WINDOWS:-}
if [ -n "$qt" ]; then
    runtime=(/usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib)
    search="$(windows_path "$qt/bin")"
    for dir in "${runtime[@]}"; do search+=";$(windows_path "$dir")"; done
    export WINEPATH="$search${WINEPATH:+;$WINEPATH}"
    export QT_PLUGIN_PATH="$(windows_path "$qt/plugins")"
fi

"$here/wineprefix.sh" "$WINEPREFIX"
export FONTCONFIG_FILE=$here/windows-fonts.conf
if [ "${1:-}" = --server ]; then
    shift
    exec wineserver "$@"
fi
exec "$here/loader.sh" "$@"
