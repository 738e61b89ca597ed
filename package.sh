#!/usr/bin/env bash
# Installs what is missing, builds a release of the editor without tests into
# build/package, makes the Debian package there and checks it with lintian,
# which must find no error and no warning; prints the .deb's path.
#   sudo apt-get install ./build/package/ombrel_*.deb
# `./package.sh windows` makes the Windows installer and zip instead
# (scripts/windows/package.sh).
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = windows ]; then
    exec scripts/windows/package.sh
fi
. scripts/setup.sh

# dpkg-shlibdeps (dpkg-dev) and file find the Qt libraries the package depends on.
ombrel_install cmake make g++ qt6-base-dev qt6-base-private-dev libdbus-1-dev libfontconfig-dev dpkg-dev \
    file lintian

build=build/package
# Debian's compiler and linker flags (hardening: fortified functions,
# read-only relocations, immediate binding). The prefix is written into the
# menu entry (its working directory), so it is the one the package installs to.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/ombrel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/ombrel_*.deb)

# Informational tags are shown but do not fail; errors and warnings do.
lintian --display-info --fail-on error,warning "$deb"
echo "Package: $PWD/$deb"
