#!/usr/bin/env bash
# Installs what is missing, builds a release of the editor without tests into
# build/package and makes the Debian package there; prints the .deb's path.
#   sudo apt-get install ./build/package/ombrel_*.deb
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh

# dpkg-shlibdeps (dpkg-dev) and file find the Qt libraries the package depends on.
ombrel_install cmake make g++ qt6-base-dev fonts-dejavu-core dpkg-dev file

build=build/package
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/ombrel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/ombrel_*.deb)
echo "Package: $PWD/$deb"
