#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset: clang, AddressSanitizer, UBSan)
# and runs each for SECONDS from a fixed seed, on a scratch copy of its seed
# corpus so that the corpus here only holds what was put in by hand.
#   fuzz/run.sh          5 seconds each, as ./test.sh runs it
#   fuzz/run.sh 600      a long run
# Exits non-zero when a target finds a crash; the input that caused it is
# kept in build/fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh

seconds=${1:-5}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [SECONDS]" >&2; exit 2; }

ombrel_install "${ombrel_run_packages[@]}" clang
# libFuzzer and the sanitizer runtimes are packaged per clang version; the one
# that matches the installed clang (14 on Debian 12, 19 on Debian 13).
clang_major=$(clang++ -dumpversion | cut -d. -f1)
[[ $clang_major =~ ^[0-9]+$ ]] || { echo "cannot tell clang++'s version" >&2; exit 1; }
ombrel_install "libclang-rt-$clang_major-dev"
ombrel_build fuzz integer_reader_fuzz icon_loader_fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
crashes=$PWD/build/fuzz/crashes
mkdir -p "$crashes"

# fuzz TARGET CORPUS [libFuzzer options...]
fuzz() {
    local target=$1 corpus=$2
    shift 2
    cp -r "fuzz/corpus/$corpus" "$scratch/$corpus"
    echo "== $target: $seconds s"
    if ! "build/fuzz/fuzz/$target" -seed=1 -max_total_time="$seconds" -timeout=30 \
        -print_final_stats=1 -artifact_prefix="$crashes/$target-" "$@" "$scratch/$corpus" \
        2>"$scratch/$target.log"; then
        cat "$scratch/$target.log" >&2
        echo "$target failed; the input is in $crashes, rerun it with build/fuzz/fuzz/$target FILE" >&2
        return 1
    fi
    # The summary: executions, coverage and corpus at the end, and the rates.
    grep -E '^#[0-9]+[[:space:]]+DONE|^stat::' "$scratch/$target.log"
}

status=0
fuzz integer_reader_fuzz integer -dict=fuzz/integer.dict -use_value_profile=1 || status=1
fuzz icon_loader_fuzz icon || status=1
exit $status
