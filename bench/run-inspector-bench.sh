#!/bin/sh
# Runs the Inspector and event-loop lag benchmark on the offscreen platform
# with a throwaway preferences folder (no MIDI system needed).
#
#   bench/run-inspector-bench.sh [build-dir] [options]
#
# Options go to inspector_bench: Google Benchmark's own, and --lag-seconds N,
# --rate N (messages a second; default: 1000, then 5000), --no-lag. Builds
# build-dir (default build-bench) with -DPLEXWYN_BUILD_BENCH=ON when the
# benchmark is missing.
set -eu
cd "$(dirname "$0")/.."
BENCH_TARGET=inspector_bench
. bench/build-bench-target.sh
[ $# -gt 0 ] && shift

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM
export XDG_CONFIG_HOME="$WORK/config" QT_QPA_PLATFORM=offscreen
"$BENCH" "$@"
