#!/usr/bin/env bash
# The Windows packages, made on Debian (./package.sh windows): installs what is
# missing, builds Qt for Windows once (qt.sh), cross-builds a release of the
# editor without tests into build/package-windows, lays it out there
# (cmake --install: resources/windows) and leaves in the project's root
#   ombrel-VERSION-win64.msi  the installer:  msiexec /i ombrel-VERSION-win64.msi /qn
#   ombrel-VERSION-win64.zip  the same files, to unpack and run from any folder
# printing their paths. tests/windows/installer.sh checks both under Wine.
#
# The installer is a Windows Installer package (MSI) made with msitools'
# wixl: a declaration of files, one shortcut and a registry value rather than
# an installer program, so Windows itself installs, repairs, upgrades and
# removes it, lists it in Add/Remove Programs, and installs it silently with
# the standard msiexec options (administrators deploying it need nothing
# else). NSIS would need an install and an uninstall script kept in step by
# hand, and its silent mode and uninstall entry are its own.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
. scripts/setup.sh

# The cross compiler, what qt.sh needs (Debian's Qt supplies moc, rcc, uic and
# the Qt the icon tool is built with; dpkg-dev unpacks Qt's source; ninja),
# and the packaging tools.
ombrel_windows_setup make g++ qt6-base-dev-tools wixl zip
qt=$OMBREL_QT_WINDOWS
version=$(sed -n 's/^project(Ombrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || {
    echo "No version in CMakeLists.txt's project()" >&2
    exit 1
}
name=ombrel-$version-win64

build=build/package-windows
# As the windows preset, without the tests. Qt's tools (moc, rcc, uic) are
# Debian's, for the build machine.
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/scripts/windows/mingw-w64.cmake" \
    -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
stage=$build/stage
rm -rf "$stage"
cmake --install "$build" --strip --prefix "$PWD/$stage" >/dev/null

rm -f "$name.zip" "$name.msi"
# No folder around the files: Explorer's "Extract All" makes one named after
# the zip.
(cd "$stage" && zip -q -r -X -9 "$root/$name.zip" .)

# Every file under the stage, as components of the install folder (the
# folder's own files first, which wixl-heat then puts in one group).
(cd "$build" && { find stage -maxdepth 1 -type f | LC_ALL=C sort
    find stage -mindepth 2 -type f | LC_ALL=C sort; } |
    wixl-heat -p stage/ --directory-ref INSTALLDIR --component-group Files \
        --var var.SourceDir --win64 >files.wxs)
# One product code per version, derived from it: a rebuilt package of the same
# version is the same product (Windows refuses to install it twice), and a new
# version replaces the old one (the upgrade code in ombrel.wxs).
code=$(printf 'Ombrel %s win64' "$version" | sha1sum | tr a-f A-F)
code="${code:0:8}-${code:8:4}-5${code:13:3}-A${code:17:3}-${code:20:12}"
# wixl 0.101 cannot open the files it packs by absolute paths: they are
# named relative to the build folder.
(cd "$build" && wixl -a x64 -D Version="$version" -D ProductCode="$code" -D SourceDir=stage \
    -D Win64=yes -D Icon=resources/windows/ombrel.ico -o "$root/$name.msi" \
    "$root/resources/windows/ombrel.wxs" files.wxs)

# As lintian checks the .deb: both installed, started and removed under Wine.
tests/windows/installer.sh "$name.msi" "$name.zip"
echo "Installer: $PWD/$name.msi"
echo "Zip: $PWD/$name.zip"
