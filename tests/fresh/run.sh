#!/usr/bin/env bash
# Proves that ./test.sh works on a fresh Debian 12 (bookworm) or 13 (trixie):
# makes a minimal root of that release with debootstrap, puts a clean clone of
# this repository's HEAD in it, plays a newcomer's first ./run.sh there
# (tests/fresh/newcomer.sh) and then runs ./test.sh there as root. Prints the
# result and exits with its status. Everything it made, mounts included, is
# removed again, also when interrupted.
#   usage: tests/fresh/run.sh [bookworm|trixie] [asan]
# The release defaults to bookworm; the arguments after it go to ./test.sh.
# Needs root (it asks sudo otherwise) and a network path to the Debian mirror
# this machine's apt uses. Takes a long time: the root downloads Qt and builds
# everything from scratch.
set -euo pipefail

# The whole script is one block, read before it runs: a run takes long
# enough for someone to edit this file meanwhile.
{
if [ "$(id -u)" -ne 0 ]; then
    exec sudo -- "$0" "$@"
fi

release=bookworm
case "${1:-}" in
bookworm | trixie)
    release=$1
    shift
    ;;
esac
case "$release" in
bookworm) name="Debian 12" ;;
trixie) name="Debian 13" ;;
esac

repo=$(cd "$(dirname "$0")/../.." && pwd)
. "$repo/scripts/setup.sh"
ombrel_install debootstrap git

# The mirror the host's apt already uses for that release (either sources
# format), so the root comes from the same place the host's packages do. A
# host without sources for it (a bookworm host asked for trixie) gives the
# site of the mirror of its own release, which serves the others too.
mirror_of() {
    apt-get indextargets --format '$(SITE) $(CODENAME) $(COMPONENT)' 'Created-By: Packages' |
        awk -v release="$1" '$2 == release && $3 == "main" { print $1; exit }'
}
host_release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
mirror=$(mirror_of "$release")
[ -n "$mirror" ] || [ -z "$host_release" ] || mirror=$(mirror_of "$host_release")
if [ -z "$mirror" ]; then
    echo "FAILED: no $release${host_release:+ or $host_release} main mirror in this" \
        "machine's apt sources" >&2
    exit 1
fi

work="" root=""
cleanup() {
    local status=$?
    # A second Ctrl-C must not stop the cleanup half-way.
    trap - EXIT
    trap '' INT TERM
    if [ -n "$root" ] && [ -d "$root" ]; then
        # Whatever still runs in the root (an interrupted test, a server a
        # test left behind) holds the mounts and writes into the tree.
        local pid tries
        for tries in 1 2 3 4 5 6 7 8 9 10; do
            local left=0
            for pid in /proc/[0-9]*; do
                if [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ]; then
                    kill -9 "${pid#/proc/}" 2>/dev/null
                    left=1
                fi
            done
            [ $left -eq 0 ] && break
            sleep 0.5
        done
        umount -R -l "$root/tmp" "$root/dev" "$root/sys" "$root/proc" 2>/dev/null || true
    fi
    if [ -n "$work" ] && [ -d "$work" ]; then
        # Never delete through a mount that is still there (device nodes are the host's).
        if grep -q " $work/" /proc/self/mounts; then
            echo "Left $work in place: still mounted below it" >&2
        else
            rm -rf --one-file-system "$work"
        fi
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

work=$(mktemp -d "${TMPDIR:-/var/tmp}/ombrel-fresh.XXXXXX")
root=$work/root
start=$(date +%s)
elapsed() { local s=$(($(date +%s) - start)); printf '%dm%02ds' $((s / 60)) $((s % 60)); }

echo "== debootstrap $release (minbase) from $mirror into $root"
debootstrap --variant=minbase "$release" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 || {
    tail -n 20 "$work/debootstrap.log"
    echo "FAILED: debootstrap"
    exit 1
}
echo "   done after $(elapsed)"

echo "== clean clone of $(git -C "$repo" rev-parse --short HEAD)"
git clone --quiet --no-hardlinks "$repo" "$root/root/ombrel"

cp -L /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
# A /dev of its own with just the nodes a build and an X server need, rather
# than the host's whole /dev.
mount -t tmpfs -o mode=755 tmpfs "$root/dev"
for node in null zero full random urandom tty; do
    touch "$root/dev/$node"
    mount --bind "/dev/$node" "$root/dev/$node"
done
mkdir "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"

# First a newcomer's ./run.sh as a user without sudo: it must build the
# editor alone, with only what running it needs installed, before ./test.sh
# installs the rest.
inroot() {
    chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 TERM=dumb "$@"
}
echo "== a newcomer's ./run.sh in the fresh $name root"
inroot bash /root/ombrel/tests/fresh/newcomer.sh &
status=0
wait $! || status=$?
if [ $status -ne 0 ]; then
    echo "FAILED: a newcomer's ./run.sh on a fresh $name ($release) after $(elapsed)"
    exit $status
fi
echo "   done after $(elapsed)"

echo "== ./test.sh${*:+ $*} in the fresh $name root"
# In the background, so that a signal reaches the cleanup at once rather than
# when the whole test run has ended.
inroot bash -c 'cd /root/ombrel && ./test.sh "$@"' test.sh "$@" &
status=0
wait $! || status=$?

if [ $status -eq 0 ]; then
    echo "PASSED: ./test.sh${*:+ $*} on a fresh $name ($release) after $(elapsed)"
else
    echo "FAILED: ./test.sh${*:+ $*} exited with $status on a fresh $name ($release) after $(elapsed)"
fi
exit $status
}
