#!/usr/bin/env bash
# A Windows program started under Wine as every test program is
# (scripts/windows/wine.sh) gets an address space whose layout is not
# randomized: its loader's heap lies right after the loader, outside the area
# Wine keeps for the page of shared system data (0x7ffe0000). Randomized, the
# heap could start anywhere in the GiB after the loader, and now and then it
# took that page: Wine then ended with exit code 1 before the program ran.
# Reads the layout from /proc while cmd.exe waits for a line of input.
# Exit 0 when it holds, 1 otherwise, 77 (a skip) where the machine forbids
# turning randomization off.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)

if ! setarch -R true 2>/dev/null; then
    echo "SKIPPED: this machine does not let a program turn off address space randomization"
    exit 77
fi

work=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    [ -s "$work/output" ] && sed 's/^/    /' "$work/output"
    exit 1
}

mkfifo "$work/input"
# Read and write, so that opening it waits for nobody.
exec 3<>"$work/input"
"$repo/scripts/windows/wine.sh" cmd /c "set /p line=" <"$work/input" >"$work/output" 2>&1 &
pid=$!
# The loader starts itself once more (WINELOADERNOEXEC then set) before it
# maps the shared data page; only then is the layout the program's.
ready=""
for ((i = 0; i < 1200; i++)); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx WINELOADERNOEXEC=1 &&
        grep -q '^7ffe0000-' "/proc/$pid/maps" 2>/dev/null; then
        ready=1
        break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
[ -n "$ready" ] || fail "Wine did not map its shared data page at 0x7ffe0000 within a minute"

personality=$(cat "/proc/$pid/personality")
heaps=$(awk '/\[heap\]/ { print $1 }' "/proc/$pid/maps")
echo >&3
code=0
wait "$pid" || code=$?
pid=""

# ADDR_NO_RANDOMIZE
((0x$personality & 0x0040000)) || fail "the program's address space is randomized (personality $personality)"
[ -n "$heaps" ] || fail "the program has no heap to check"
# The area Wine keeps for the shared data page: 0x7ff00000 to 0x7fff0000.
for range in $heaps; do
    start=${range%-*} end=${range#*-}
    ((0x$end <= 0x7ff00000 || 0x$start >= 0x7fff0000)) ||
        fail "the loader's heap $range reaches into the area of the shared data page"
done
[ "$code" -eq 0 ] || fail "cmd.exe ended with exit code $code"
echo "heap $heaps, clear of the shared data page"
