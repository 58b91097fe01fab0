#!/bin/sh
# Runs the engine benchmark on a private JACK server (dummy driver, period
# 1024) and measures the latency that routing adds with jackd2's
# jack_midi_latency_test: once through Plexwyn's engine (one plain patch),
# and over direct connections of the same ports (see below).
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

# jack_midi_latency_test starts once its ports are connected both ways and
# prints the round trip of its messages.
latency() {
    label=$1
    shift
    timeout 60 jack_midi_latency_test -s 500 >"$WORK/latency.txt" 2>&1 &
    tester=$!
    i=0
    until jack_lsp 2>/dev/null | grep -q "jack_midi_latency_test:out"; do
        sleep 0.1
        i=$((i + 1))
        [ $i -gt 100 ] && break
    done
    "$@"
    wait "$tester" || true
    echo "-- $label"
    tr '\r' '\n' <"$WORK/latency.txt" |
        grep -E "Average latency|Lowest latency|Highest latency|Messages (sent|received)"
}

# A router connects to the tester's two ports itself; the tester ends by
# itself and the router goes with it.
through() {
    "$BENCH" "$@" >/dev/null 2>&1 &
    router=$!
    (while kill -0 "$tester" 2>/dev/null; do sleep 0.2; done; kill "$router" 2>/dev/null) &
}

through_same_cycle_thru() {
    through --jack-thru 60
    until jack_lsp 2>/dev/null | grep -q "bench-thru:out"; do sleep 0.1; done
    jack_connect jack_midi_latency_test:out bench-thru:in
    jack_connect bench-thru:out jack_midi_latency_test:in
}

# JACK does not hand a client's own output to its own input, so the tester's
# ports cannot be wired to each other: the direct connections go through a
# client that copies every event within the same cycle (the floor for any
# JACK client), and through RtMidi alone (what the engine adds to RtMidi).
echo
echo "== Round trip with jack_midi_latency_test (500 messages, period 1024 frames at 48 kHz)"
latency "through Plexwyn's engine (one plain patch)" \
    through --route jack_midi_latency_test:out jack_midi_latency_test:in 60
latency "through RtMidi alone (input callback sends to an output)" \
    through --rtmidi-thru jack_midi_latency_test:out jack_midi_latency_test:in 60
latency "directly, through a same-cycle JACK thru client" through_same_cycle_thru
