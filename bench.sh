#!/usr/bin/env bash
# Installs what is missing, builds the benchmark programs of the default preset
# and runs them:
#   ./bench.sh                  start-up as a user waits for it, then the steps
#   ./bench.sh startup [RUNS] [BEFORE]
#                               only the start-up comparison (RUNS starts of
#                               each, 11); BEFORE, another build of the editor
#                               (say from an earlier commit), is then timed in
#                               the same run: the three are started in turn
#   ./bench.sh callgrind [BEFORE]
#                               instructions each program runs until its four
#                               windows are up, painted and idle (valgrind)
#   ./bench.sh windows [RUNS]   the start-up comparison of the Windows build
#                               (preset windows) under Wine
#   ./bench.sh ARGS...          only the steps, ARGS going to the program, e.g.
#                               ./bench.sh --benchmark_filter=DragStep
#
# Start-up: under Xvfb with openbox, the time from starting the process until
# its four windows are mapped, the processor time it used until then and its
# resident memory then, for the editor and for a minimal Qt program with four
# windows (the floor), started in turn (each one first in its round), with a
# pause between starts; medians and the ratios to the floor are shown.
#
# Under Wine the same is timed for ombrel.exe and the floor built for Windows,
# in a Wine prefix of the run's own whose server stays up from a first start
# that is not counted to the last; the Windows program runs in the process
# started, which its windows name as theirs.
#
# Steps: Google Benchmark on Qt's offscreen platform, three runs of every
# benchmark, of which the median and the spread (cv, standard deviation over
# mean) are shown.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh

mode=all
if [ $# -gt 0 ]; then
    mode=steps
    case $1 in
    startup | callgrind | windows) mode=$1 && shift ;;
    esac
fi

ombrel_install "${ombrel_test_packages[@]}"
if [ "$mode" = windows ]; then
    # The watch is a Linux program: it follows the X server, not the program.
    ombrel_build default ombrel_startwatch
    ombrel_windows_setup
    ombrel_build windows ombrel ombrel_floor
else
    ombrel_build default ombrel_bench ombrel ombrel_floor ombrel_startwatch
fi
build=$PWD/build/default

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The programs compared: NAME=PATH words in $programs, the floor last.
choose_programs() { # [BEFORE]
    programs=()
    if [ -n "${1:-}" ]; then
        [ -x "$1" ] || { echo "not an executable: $1" >&2; exit 2; }
        programs+=("before=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")")
    fi
    programs+=("editor=$build/app/ombrel" "floor=$build/bench/ombrel_floor")
}

# WORK: Xvfb and openbox for the commands that follow, which run in a
# subshell from resources/sample (the palette's icons, as for ./run.sh).
xsession() {
    local work=$1
    mkdir -p "$work/runtime"
    chmod 700 "$work/runtime"
    . tests/support/xsession.sh
    . tests/windows/wine_session.sh
    xsession_start_xvfb "$work" || { echo "Xvfb did not start" >&2; return 1; }
    export XDG_RUNTIME_DIR=$work/runtime
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    xsession_start_openbox "$work" || { echo "openbox did not start" >&2; return 1; }
    cd resources/sample
}

# startup [RUNS] [BEFORE]; with $windows set, the Windows build under Wine.
startup() {
    local runs=${1:-11} work i j n names=() name
    local -a run=()
    if [ -n "${windows:-}" ]; then
        programs=("editor=$PWD/build/windows/app/ombrel.exe"
            "floor=$PWD/build/windows/bench/ombrel_floor.exe")
        run=("$PWD/scripts/windows/wine.sh")
    else
        choose_programs "${2:-}"
    fi
    n=${#programs[@]}
    for i in "${programs[@]}"; do names+=("${i%%=*}"); done
    work=$(mktemp -d "${TMPDIR:-/tmp}/ombrel-bench.XXXXXX")
    (
        xsession "$work" || exit 1
        if [ -n "${windows:-}" ]; then
            # Also when a start fails: Wine's processes hold on to the display.
            trap 'wine_session_end; kill "$wm_pid" "$xvfb_pid" 2>/dev/null || true' EXIT
            wine_session_begin || { echo "could not make a Wine prefix" >&2; exit 1; }
        fi
        start() { # NAME=PROGRAM: one start, appended to $work/NAME
            "$build/bench/ombrel_startwatch" 4 "${run[@]}" "${1#*=}" >>"$work/${1%%=*}"
            # Let the server and the machine settle after the exit.
            sleep 1
        }
        # One start of each first, not counted: files come into the cache
        # (and under Wine, its server and services are up).
        for i in "${programs[@]}"; do start "warm=${i#*=}"; done
        # Round i starts program i mod n first, then the others in turn.
        for i in $(seq 0 $((runs - 1))); do
            for j in $(seq 0 $((n - 1))); do start "${programs[(i + j) % n]}"; done
        done
        [ -z "${windows:-}" ] || wine_session_end
        kill "$wm_pid" "$xvfb_pid"
        wait "$xvfb_pid" 2>/dev/null || true
    )
    column() { cut -d' ' -f"$1" "$work/$2"; }
    quartile() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 3) / 4)] }'; }
    echo "Start-up until four windows are mapped (${windows:+Wine, }Xvfb, openbox), $runs runs each, started in turn:"
    for name in "${names[@]}"; do
        printf '  %-6s wall ms: %s\n' "$name" "$(column 1 "$name" | tr '\n' ' ')"
        printf '  %-6s cpu ms:  %s\n' "$name" "$(column 3 "$name" | tr '\n' ' ')"
    done
    echo "  medians (processor time: lower quartile in brackets), ratio to the floor:"
    local fw fc fr
    fw=$(column 1 floor | median) fc=$(column 3 floor | median) fr=$(column 2 floor | median)
    for name in "${names[@]}"; do
        awk -v n="$name" -v w="$(column 1 "$name" | median)" -v c="$(column 3 "$name" | median)" \
            -v q="$(column 3 "$name" | quartile)" -v r="$(column 2 "$name" | median)" \
            -v fw="$fw" -v fc="$fc" -v fr="$fr" 'BEGIN {
            printf "  %-6s wall %6.1f ms (%.2f)   processor %6.1f ms [%5.1f] (%.2f)   memory %5.1f MiB (%.2f)\n",
                n, w, w / fw, c, q, c / fc, r / 1024, r / fr }'
    done
    rm -rf "$work"
}

# Instructions counted by callgrind from the process's start until its four
# windows are mapped and a few seconds more (painted, then idle): steady on a
# shared machine, where times are not.
instructions() {
    local work i pid
    choose_programs "${1:-}"
    command -v valgrind >/dev/null || ombrel_install valgrind
    work=$(mktemp -d "${TMPDIR:-/tmp}/ombrel-callgrind.XXXXXX")
    (
        xsession "$work" || exit 1
        for i in "${programs[@]}"; do
            mkdir "$work/${i%%=*}"
            "$build/bench/ombrel_startwatch" --linger 5 4 valgrind --tool=callgrind \
                --callgrind-out-file="$work/${i%%=*}/callgrind.out.%p" \
                --log-file="$work/${i%%=*}/log.%p" "${i#*=}" >/dev/null
        done
        kill "$wm_pid" "$xvfb_pid"
        wait "$xvfb_pid" 2>/dev/null || true
    )
    echo "Instructions until the four windows are up and idle (callgrind, Xvfb, openbox):"
    for i in "${programs[@]}"; do
        # The program's own process: the first started (a child it forks
        # without exec, such as a D-Bus launcher, is counted apart).
        pid=$(ls "$work/${i%%=*}" | sed -n 's/^log\.//p' | sort -n | head -n1)
        printf '  %-6s %s\n' "${i%%=*}" "$(sed -n 's/.*Collected : //p' "$work/${i%%=*}/log.$pid")"
    done
    rm -rf "$work"
}

# The figures mean little on a busy machine.
echo "load average before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
case $mode in
windows)
    windows=1 startup "$@"
    echo "load average after the start-up runs: $(cut -d' ' -f1-3 /proc/loadavg)"
    exit 0
    ;;
startup | all)
    startup "$@"
    echo "load average after the start-up runs: $(cut -d' ' -f1-3 /proc/loadavg)"
    [ $mode = startup ] && exit 0
    ;;
callgrind)
    instructions "$@"
    exit 0
    ;;
esac
# The sample folder holds the palette's icons, as for ./run.sh.
cd resources/sample
QT_QPA_PLATFORM=offscreen ../../build/default/bench/ombrel_bench \
    --benchmark_min_time=0.2 --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true "$@" |
    grep -v -e '_mean ' -e '_stddev '
