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
