#!/bin/sh
# Runs the Inspector and event-loop lag benchmark on the offscreen platform
# with a throwaway preferences folder (no MIDI system needed).
#
#   bench/run-inspector-bench.sh [build-dir] [options]
#
# Options go to inspector_bench: Google Benchmark's own, and --lag-seconds N,
# --rate N (messages a second, default 1000), --no-lag. Builds build-dir
# (default build-bench) with -DPLEXWYN_BUILD_BENCH=ON when the benchmark is
# missing.
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build-bench}
[ $# -gt 0 ] && shift
BENCH="$BUILD/bench/inspector_bench"
if [ ! -x "$BENCH" ]; then
    cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLEXWYN_BUILD_BENCH=ON >/dev/null
    cmake --build "$BUILD" -j "$(nproc 2>/dev/null || echo 2)" --target inspector_bench
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM
export XDG_CONFIG_HOME="$WORK/config" QT_QPA_PLATFORM=offscreen
"$BENCH" "$@"
