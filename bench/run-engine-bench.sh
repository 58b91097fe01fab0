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

# One fixed name: JACK frees the registry slot of a killed server only when a
# server of the same name starts again.
SERVER="plexwyn-bench"
WORK=$(mktemp -d)
JACKD=""
cleanup() {
    [ -n "$JACKD" ] && kill "$JACKD" 2>/dev/null && wait "$JACKD" 2>/dev/null
    rm -rf "$WORK"
    rm -f /dev/shm/jack_"$SERVER"_* /dev/shm/jack_sem.*_"$SERVER"_* 2>/dev/null || true
}
trap cleanup EXIT INT TERM

# Every JACK client of this script and its children goes to that server; an
# empty ALSA configuration keeps a desktop's sequencer from being chosen.
export JACK_DEFAULT_SERVER="$SERVER" JACK_NO_START_SERVER=1
: >"$WORK/alsa.conf"
export ALSA_CONFIG_PATH="$WORK/alsa.conf"
export XDG_CONFIG_HOME="$WORK/config"
export QT_QPA_PLATFORM=offscreen

start_server() {
    jackd --no-realtime -n "$SERVER" -d dummy -p 1024 >"$WORK/jackd.log" 2>&1 &
    JACKD=$!
    i=0
    while [ $i -lt 100 ]; do
        jack_lsp >/dev/null 2>&1 && return 0
        kill -0 "$JACKD" 2>/dev/null || break
        sleep 0.1
        i=$((i + 1))
    done
    echo "jackd did not start:" >&2
    cat "$WORK/jackd.log" >&2
    return 1
}
# The machine allows only a few JACK servers at once: wait for a free one.
tries=0
until start_server 2>"$WORK/start.err"; do
    tries=$((tries + 1))
    if [ $tries -ge 60 ]; then
        cat "$WORK/start.err" >&2
        exit 1
    fi
    sleep 2
done

echo "== Engine cost per message (Google Benchmark; only the routing is timed)"
"$BENCH" "$@"

# Each message is timed from its send at a stand-in keyboard to its arrival
# at a stand-in synth, through the engine and through a bare RtMidi
# forwarder, interleaved in one run.
echo
echo "== Round trip, keyboard port to synth port (period 1024 frames at 48 kHz)"
"$BENCH" --round-trip 1000
