# shellcheck shell=bash
# Sourced by the scripts that run our Windows programs under Wine on a
# private X server (tests/windows/e2e.sh, ./bench.sh windows), after
# tests/support/xsession.sh.
#
# Each run gets a Wine prefix of its own, made from the project's prefix
# (scripts/windows/wineprefix.sh) by hard links, and with it a Wine server of
# its own. Wine's desktop process, which every program of a prefix shares,
# takes the display of the program that started it: in the project's prefix
# it may have been started by another run, on a display that is gone or
# without one (then every window of the prefix goes nowhere). The registry
# files are copied, not linked, since Wine writes a linked registry file in
# place.

wine_session_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine_session_cache=${OMBREL_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ombrel}
wine_session_prefix=""

# wine_session_tools: prints the first tool a Wine run needs that is missing.
wine_session_tools() {
    local tool
    for tool in wineserver wineboot; do
        command -v "$tool" >/dev/null || { echo "$tool"; return; }
    done
    "$wine_session_repo/scripts/windows/loader.sh" --path >/dev/null 2>&1 || echo wine64
}

# wine_session_qt EXE: exports OMBREL_QT_WINDOWS, the Qt the program was built
# with, for scripts/windows/wine.sh: none for a program installed or unpacked
# with its DLLs beside it, which must run on those alone; else as given, else
# from the CMake cache of the build the program belongs to. Returns 1 when
# none of these holds.
wine_session_qt() {
    local dir qt
    dir=$(cd "$(dirname "$1")" && pwd)
    if [ -f "$dir/Qt6Core.dll" ]; then
        export OMBREL_QT_WINDOWS=""
        return 0
    fi
    if [ -n "${OMBREL_QT_WINDOWS:-}" ]; then
        return 0
    fi
    while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
    [ -f "$dir/CMakeCache.txt" ] || return 1
    # Qt6_DIR is PREFIX/lib/cmake/Qt6.
    qt=$(sed -n 's/^Qt6_DIR:[A-Z]*=//p' "$dir/CMakeCache.txt")
    [ -n "$qt" ] && [ -d "$qt/../../../bin" ] || return 1
    OMBREL_QT_WINDOWS=$(cd "$qt/../../.." && pwd)
    export OMBREL_QT_WINDOWS
}

# wine_session_begin: makes the run's prefix (the project's one is brought up
# to date first), exports it for scripts/windows/wine.sh and starts its
# server, kept up between the run's starts so that each finds it warm. Call
# with DISPLAY set: the first program starts the desktop process on it.
wine_session_begin() {
    local shared=${OMBREL_WINEPREFIX:-$wine_session_cache/wine} file
    "$wine_session_repo/scripts/windows/wineprefix.sh" "$shared" || return 1
    # Beside the project's prefix: hard links need the same file system.
    wine_session_prefix=$(mktemp -d "$(dirname "$shared")/wine-run.XXXXXX") || return 1
    cp -al "$shared/." "$wine_session_prefix" || return 1
    # Debian's Wine notes its server's folder here; the new server makes its own.
    rm -f "$wine_session_prefix/wineserver"
    for file in "$shared"/*.reg; do
        cp --remove-destination "$file" "$wine_session_prefix/" || return 1
    done
    export OMBREL_WINEPREFIX=$wine_session_prefix WINEPREFIX=$wine_session_prefix
    export WINEDEBUG=${WINEDEBUG:--all}
    # Kept a minute after the last program ends rather than for ever: a
    # server whose prefix has gone (scripts/windows/wine.sh makes the prefix
    # anew when scripts/windows/wineprefix.sh has changed) can no longer be
    # told to end, and then ends by itself.
    wineserver -p60 || return 1
}

# wine_session_end: ends every process of the run's prefix and removes it.
wine_session_end() {
    [ -n "$wine_session_prefix" ] || return 0
    local folder
    folder=$(cat "$wine_session_prefix/wineserver" 2>/dev/null) || folder=""
    WINEPREFIX=$wine_session_prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$wine_session_prefix wineserver -w 2>/dev/null || true
    # Debian's server leaves its folder behind.
    case $folder in
    wine-??????) rm -rf "${TMPDIR:-/tmp}/$folder" ;;
    esac
    rm -rf "$wine_session_prefix"
    wine_session_prefix=""
}
