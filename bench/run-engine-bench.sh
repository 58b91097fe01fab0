#!/bin/sh
# Runs the engine benchmark on a private JACK server (dummy driver, period
# 1024), then times the round trip from a keyboard port to a synth port
# through Plexwyn's engine (one plain patch) and, side by side in the same
# run, through a bare RtMidi forwarder: the median and 99th percentile of
# each.
#
#   bench/run-engine-bench.sh [build-dir] [benchmark options]
#
# Builds build-dir (default build-bench) with -DPLEXWYN_BUILD_BENCH=ON when
# the benchmark is missing. Stops its server however it ends.
set -eu
cd "$(dirname "$0")/.."
BENCH_TARGET=engine_bench
. bench/build-bench-target.sh
[ $# -gt 0 ] && shift

SERVER="plexwyn-bench"
. bench/private-jack-server.sh
cleanup() {
    set +e
    stop_private_server
}
trap cleanup EXIT INT TERM
start_private_server

echo "== Engine cost per message (Google Benchmark; only the routing is timed)"
"$BENCH" "$@"

# Each message is timed from its send at a stand-in keyboard to its arrival
# at a stand-in synth, through the engine and through a bare RtMidi
# forwarder, interleaved in one run.
echo
echo "== Round trip, keyboard port to synth port (period 1024 frames at 48 kHz)"
"$BENCH" --round-trip 1000
