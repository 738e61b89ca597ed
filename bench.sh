#!/usr/bin/env bash
# Installs what is missing, builds the benchmark programs of the default preset
# and runs them:
#   ./bench.sh                  start-up as a user waits for it, then the steps
#   ./bench.sh startup [RUNS]   only the start-up comparison (RUNS pairs, 11)
#   ./bench.sh ARGS...          only the steps, ARGS going to the program, e.g.
#                               ./bench.sh --benchmark_filter=DragStep
#
# Start-up: under Xvfb with openbox, the time from starting the process until
# its four windows are mapped, the processor time it used until then and its
# resident memory then, for the editor and for a minimal Qt program with four
# windows (the floor), alternately started first, with a pause between
# starts; medians and the ratios editor/floor are shown.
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
    [ "$1" = startup ] && { mode=startup; shift; }
fi

ombrel_install "${ombrel_build_packages[@]}"
ombrel_build default ombrel_bench ombrel ombrel_floor ombrel_startwatch
build=$PWD/build/default

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

startup() {
    local runs=${1:-11} work xvfb_pid wm_pid i first second
    work=$(mktemp -d "${TMPDIR:-/tmp}/ombrel-bench.XXXXXX")
    mkdir -p "$work/runtime"
    chmod 700 "$work/runtime"
    . tests/support/xsession.sh
    xsession_start_xvfb "$work" || { echo "Xvfb did not start" >&2; return 1; }
    (
        export XDG_RUNTIME_DIR=$work/runtime
        unset QT_QPA_PLATFORM WAYLAND_DISPLAY
        xsession_start_openbox "$work" || { echo "openbox did not start" >&2; exit 1; }
        # The sample folder holds the palette's icons, as for ./run.sh.
        cd resources/sample
        start() { # NAME PROGRAM: one start, appended to $work/NAME
            "$build/bench/ombrel_startwatch" 4 "$2" >>"$work/$1"
            # Let the server and the machine settle after the exit.
            sleep 1
        }
        # One start of each first, not counted: files come into the cache.
        start warm "$build/app/ombrel"
        start warm "$build/bench/ombrel_floor"
        for i in $(seq "$runs"); do
            if [ $((i % 2)) -eq 1 ]; then
                start editor "$build/app/ombrel"
                start floor "$build/bench/ombrel_floor"
            else
                start floor "$build/bench/ombrel_floor"
                start editor "$build/app/ombrel"
            fi
        done
        kill "$wm_pid"
    )
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    local col name
    column() { cut -d' ' -f"$1" "$work/$2"; }
    echo "Start-up until four windows are mapped (Xvfb, openbox), $runs runs each, started alternately:"
    for name in editor floor; do
        printf '  %-6s wall ms: %s\n' "$name" "$(column 1 $name | tr '\n' ' ')"
        printf '  %-6s cpu ms:  %s\n' "$name" "$(column 3 $name | tr '\n' ' ')"
    done
    awk -v ew="$(column 1 editor | median)" -v fw="$(column 1 floor | median)" \
        -v er="$(column 2 editor | median)" -v fr="$(column 2 floor | median)" \
        -v ec="$(column 3 editor | median)" -v fc="$(column 3 floor | median)" 'BEGIN {
        print "  medians:"
        printf "  wall time until mapped  editor %6.1f ms   floor %6.1f ms   editor/floor %.2f\n", ew, fw, ew / fw
        printf "  processor time until   editor %6.1f ms   floor %6.1f ms   editor/floor %.2f\n", ec, fc, ec / fc
        printf "  resident memory then    editor %6.1f MiB  floor %6.1f MiB  editor/floor %.2f\n", er / 1024, fr / 1024, er / fr }'
    rm -rf "$work"
}

# The figures mean little on a busy machine.
echo "load average before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ $mode != steps ]; then
    startup "$@"
    [ $mode = startup ] && exit 0
fi
# The sample folder holds the palette's icons, as for ./run.sh.
cd resources/sample
QT_QPA_PLATFORM=offscreen ../../build/default/bench/ombrel_bench \
    --benchmark_min_time=0.2 --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true "$@" |
    grep -v -e '_mean ' -e '_stddev '
