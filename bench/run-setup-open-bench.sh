#!/bin/sh
# Runs the setup-open benchmark: for each case a setup file is written, then
# opened in a child process of its own (the read and the setup view, laid
# out and painted offscreen), which reports its time and peak memory.
#
#   bench/run-setup-open-bench.sh [build-dir] [benchmark options]
#
# Builds build-dir (default build-bench) with -DPLEXWYN_BUILD_BENCH=ON when
# the benchmark is missing. Needs no MIDI system: the ports are a fixed list.
set -eu
cd "$(dirname "$0")/.."
BENCH_TARGET=setup_open_bench
. bench/build-bench-target.sh
[ $# -gt 0 ] && shift

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM
# Empty preferences, no JACK server started, no desktop ALSA sequencer.
export XDG_CONFIG_HOME="$WORK/config" JACK_NO_START_SERVER=1 QT_QPA_PLATFORM=offscreen
: >"$WORK/alsa.conf"
export ALSA_CONFIG_PATH="$WORK/alsa.conf"

"$BENCH" "$@"
