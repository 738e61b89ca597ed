#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   ./test.sh        the default build (RelWithDebInfo)
#   ./test.sh asan   the same under AddressSanitizer, LeakSanitizer and UBSan
#   ./test.sh windows  the Windows build (mingw-w64), its tests under Wine
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh

preset=${1:-default}
case "$preset" in
default | asan) ;;
windows) exec scripts/windows/test.sh ;;
*) echo "usage: $0 [asan|windows]" >&2; exit 2 ;;
esac

ombrel_install "${ombrel_test_packages[@]}"
ombrel_build "$preset"
ctest --preset "$preset" -j "$(nproc)"
if [ "$preset" = default ]; then
    # What a screen reader gets, read over AT-SPI from the real program.
    tests/a11y/run.sh build/default/app/ombrel
    fuzz/run.sh 5
fi
