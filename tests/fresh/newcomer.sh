#!/usr/bin/env bash
# A newcomer's first run on a fresh Debian, played inside the fresh root (as
# root, from a clone there) by run.sh: a plain user without sudo starts
# ./run.sh, which stops before building and prints the line that installs
# what is missing; root runs that line; the user starts ./run.sh again, which
# builds the editor alone and, with no display, says so. Prints how long it
# took; exits 1 with the reason when a step went otherwise.
set -uo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
    echo "FAILED: $*"
    exit 1
}
command -v sudo >/dev/null && fail "this root has sudo; the newcomer's machine has none"

useradd --create-home newcomer
home=/home/newcomer
cp -a "$src" "$home/ombrel"
chown -R newcomer: "$home/ombrel"
as_newcomer() { runuser -u newcomer -- env -u DISPLAY HOME=$home "$@"; }
start=$(date +%s)

echo "-- as newcomer, without sudo: ./run.sh"
out=$(cd "$home/ombrel" && as_newcomer ./run.sh 2>&1)
status=$?
printf '%s\n' "$out" | sed 's/^/   /'
[ $status -eq 1 ] || fail "./run.sh without sudo exited with $status, not 1"
[ ! -e "$home/ombrel/build" ] || fail "./run.sh without its packages started building"
install=$(sed -n "s/^ *su -c '\(apt-get update \&\& apt-get install [^']*\)'$/\1/p" <<<"$out")
[ -n "$install" ] || fail "./run.sh without sudo did not print the install line"

echo "-- as root, the printed line: $install"
# It asks before installing; the answer is yes.
echo 'APT::Get::Assume-Yes "true";' >/etc/apt/apt.conf.d/90newcomer-says-yes
DEBIAN_FRONTEND=noninteractive bash -c "$install" >/dev/null || fail "the printed install line failed"
rm /etc/apt/apt.conf.d/90newcomer-says-yes

echo "-- as newcomer: ./run.sh again, with no display"
out=$(cd "$home/ombrel" && as_newcomer ./run.sh 2>&1)
status=$?
printf '%s\n' "$out" | tail -n 3 | sed 's/^/   /'
[ $status -eq 1 ] || fail "./run.sh with no display exited with $status, not 1"
grep -q "no X display" <<<"$out" || fail "the editor did not say that no display is set"
[ -x "$home/ombrel/build/editor/app/ombrel" ] || fail "./run.sh did not build the editor"
built=$(find "$home/ombrel/build" -maxdepth 1 -mindepth 1 -printf '%f ')
[ "$built" = "editor " ] || fail "./run.sh built more than the editor: $built"
[ -z "$(find "$home/ombrel/build/editor" -name '*_tests' -o -name ombrel_bench)" ] ||
    fail "./run.sh built tests or benchmarks"
for tool in libgtest-dev libbenchmark-dev xvfb openbox xdotool imagemagick clang-format appstream; do
    if dpkg-query -W -f='${Status}' "$tool" 2>/dev/null | grep -q "install ok installed"; then
        fail "./run.sh's install step installed the test tool $tool"
    fi
done
s=$(($(date +%s) - start))
printf 'PASSED: a newcomer without sudo got the editor built in %dm%02ds\n' $((s / 60)) $((s % 60))
