#!/bin/sh
# Starts Wine's loader on a Windows program, in the environment given
# (WINEPREFIX and the rest): scripts/windows/loader.sh PROGRAM [ARGUMENTS...]
# Every start of Wine in our scripts goes through here.
# scripts/windows/loader.sh --path prints the loader it would start, and
# fails (127) where Wine is not installed: the scripts' check for Wine.
#
# The loader runs with its address space laid out without randomization.
# Debian ships Wine without its preloader, which elsewhere reserves Wine's
# fixed pages before anything else is placed; so, randomized, the kernel puts
# the loader's heap anywhere in the GiB after the loader (Linux 6.9 on), and
# now and then over the page Windows programs find their shared system data
# at (0x7ffe0000). Wine then ends with exit code 1 before the program starts,
# saying nothing unless its "err" messages are on ("failed to map the shared
# user data"). Not randomized, the heap starts right after the loader, far
# below. Children of the program (Wine's own services among them) inherit the
# layout.
loader=/usr/lib/wine/wine64
[ -x "$loader" ] || loader=$(command -v wine64 || command -v wine) || {
    echo "loader.sh: Wine is not installed" >&2
    exit 127
}
if [ "${1:-}" = --path ]; then
    echo "$loader"
    exit 0
fi
if setarch -R true 2>/dev/null; then
    exec setarch -R "$loader" "$@"
fi
# Where a sandbox forbids changing the layout, say so: a silent early exit of
# a program is then this.
echo "loader.sh: address space randomization could not be turned off; Wine may fail to start now and then" >&2
exec "$loader" "$@"
