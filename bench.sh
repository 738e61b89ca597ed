#!/usr/bin/env bash
# Installs what is missing, builds the benchmark program of the default preset
# and runs it on Qt's offscreen platform: three runs of every benchmark, of
# which the median and the spread (cv, standard deviation over mean) are
# shown. Extra arguments go to the program, e.g.
#   ./bench.sh --benchmark_filter=DragStep
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh

ombrel_install "${ombrel_build_packages[@]}"
ombrel_build default ombrel_bench
# The figures mean little on a busy machine.
echo "load average before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
# The sample folder holds the palette's icons, as for ./run.sh.
cd resources/sample
QT_QPA_PLATFORM=offscreen ../../build/default/bench/ombrel_bench \
    --benchmark_min_time=0.2 --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true "$@" |
    grep -v -e '_mean ' -e '_stddev '
