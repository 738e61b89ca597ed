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
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "Installing: ${missing[*]}"
    # Wait for another apt (an upgrade, a parallel build) rather than fail on its lock.
    local wait=(-o DPkg::Lock::Timeout=600)
    $sudo apt-get "${wait[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

ombrel_build_packages=(cmake make g++ libgtest-dev libgmock-dev qt6-base-dev libxcb1-dev libfontconfig-dev libbenchmark-dev fonts-dejavu-core xvfb openbox xdotool x11-utils imagemagick
    desktop-file-utils appstream man-db clang-format)

# ombrel_build PRESET [TARGET...]
ombrel_build() {
    local preset=$1
    shift
    cmake --preset "$preset" >/dev/null
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}"
}
