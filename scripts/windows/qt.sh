#!/usr/bin/env bash
# Builds Qt for 64-bit Windows from Debian's own Qt source with mingw-w64,
# once: the result is cached under ~/.cache/ombrel (or $OMBREL_QT_CACHE) and
# reused while its stamp matches this script's settings. Prints the prefix.
# About 25 minutes on two cores; needs qt6-base-dev-tools for moc, rcc, uic.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
version=$(dpkg-query -W -f='${Version}' qt6-base-dev) # the same Qt as the host tools
cache=${OMBREL_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ombrel}
prefix=$cache/qt-${version%%+*}-mingw64
# The stamp changes with the Qt version and the settings below: either
# changed builds Qt again.
settings=(
    -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF
    # Debian's source leaves out the tablet header the Windows plugin includes.
    -DFEATURE_tabletevent=OFF
    # With OpenGL off, the plugin does not compile with dynamic GL.
    -DFEATURE_dynamicgl=OFF
    # Brings the DirectWrite font database the Windows plugin links to.
    -DFEATURE_direct2d=ON
)
stamp="$version ${settings[*]}"
# One build at a time: a second caller waits for the first and then finds
# the result, rather than removing the build in progress.
mkdir -p "$cache"
exec 9>"$cache/qt.lock"
flock 9
if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$stamp" ]; then
    echo "$prefix"
    exit 0
fi

work=$cache/qt-build
rm -rf "$work" "$prefix"
mkdir -p "$work"
cd "$work"
echo "Building Qt $version for Windows in $work (about 25 minutes on two cores)" >&2
# The source of the Qt the host tools come from, with Debian's patches applied.
if ! apt-get source --only-source -qq --download-only "qt6-base=$version" >&2; then
    echo "No source for qt6-base $version: add a deb-src entry for Debian's archive" >&2
    echo "(scripts/windows/install.sh does that), then run again." >&2
    exit 1
fi
dpkg-source -x --no-check ./*.dsc src >&2
cmake -S src -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${settings[@]}" >&2
cmake --build build --parallel "$(nproc)" >&2
cmake --install build >&2
echo "$stamp" >"$prefix/.stamp"
rm -rf "$work"
echo "$prefix"
