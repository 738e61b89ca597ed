# Shared by run.sh and test.sh: installs the Debian packages the build needs
# (nothing when all are there) and configures and builds one preset.

ombrel_install() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            # A minimal Debian has no sudo: say what to do rather than fail on a missing command.
            echo "Installing needs root, and sudo is not installed. Install these as root" >&2
            echo "(su asks for root's password), then run $0 again:" >&2
            echo "    su -c 'apt-get update && apt-get install --no-install-recommends ${missing[*]}'" >&2
            echo "or run $0 as root, or install sudo and add yourself to the sudo group." >&2
            exit 1
        fi
        sudo=sudo
    fi
    echo "Installing: ${missing[*]}"
    # Wait for another apt (an upgrade, a parallel build) rather than fail on its lock.
    local wait=(-o DPkg::Lock::Timeout=600)
    $sudo apt-get "${wait[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and running the editor needs: the compiler, Qt (and the
# private part of its D-Bus module with libdbus, for the strings of a call
# exactly as sent), and the fonts the package depends on (Liberation 2 is a
# transitional name from Debian 13 on, which brings fonts-liberation).
ombrel_run_packages=(cmake make g++ qt6-base-dev qt6-base-private-dev libdbus-1-dev libxcb1-dev libfontconfig-dev
    fonts-dejavu-core fonts-liberation2)
# ... and what the tests, the benchmarks and the checks of the package's files need.
ombrel_test_packages=("${ombrel_run_packages[@]}" libgtest-dev libgmock-dev libbenchmark-dev xvfb openbox
    xdotool x11-utils imagemagick xfwm4 wmctrl dbus-daemon desktop-file-utils appstream man-db clang-format)

# ombrel_build PRESET [TARGET...]
ombrel_build() {
    local preset=$1
    shift
    cmake --preset "$preset" >/dev/null
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}"
}

# What the Windows build needs: the mingw-w64 compiler, the machine's own
# (for the tool that draws the icon at build time), Debian's own Qt (its host
# tools, and its source, from which Qt is built for Windows once),
# GoogleTest's sources, Wine to run the results, the fonts the Wine prefix is
# given, and the X session the real program is checked in.
ombrel_windows_packages=(cmake ninja-build g++-mingw-w64-x86-64-posix g++ qt6-base-dev dpkg-dev
    libgtest-dev wine wine64 xvfb openbox xdotool wmctrl x11-utils imagemagick
    fonts-dejavu-core fonts-liberation2 fonts-wine python3-fonttools unzip)

# Makes Debian's source packages reachable (a deb-src entry for the archive
# the binary packages come from), so that Qt's source can be fetched.
ombrel_source_entry() {
    local list=/etc/apt/sources.list.d/ombrel-source.sources
    if apt-get source --print-uris -qq qt6-base >/dev/null 2>&1; then
        return 0
    fi
    local codename uri
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    # A machine may have only one of the two places (Debian 12's cloud images
    # have no sources.list): grep then fails, which is no reason to stop.
    uri=$(grep -rhoE '^(URIs:|deb) +(\[[^]]*\] +)?https?://[^ ]+/debian/?( |$)' \
        /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null |
        grep -oE 'https?://[^ ]+' | head -n 1) || uri=""
    uri=${uri:-http://deb.debian.org/debian}
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    echo "Adding Debian's source packages for $codename ($uri) to apt: $list"
    # The updates suite too: the host's Qt may come from there.
    printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$uri" "$codename" "$codename" | $sudo tee "$list" >/dev/null
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
}

# Installs what the Windows build needs, builds Qt for Windows when it is not
# cached (about 25 minutes once) and exports OMBREL_QT_WINDOWS, its prefix.
ombrel_windows_setup() {
    ombrel_install "${ombrel_windows_packages[@]}" "$@"
    ombrel_source_entry
    OMBREL_QT_WINDOWS=$(scripts/windows/qt.sh)
    export OMBREL_QT_WINDOWS
}
