#!/bin/sh
# Installs what is missing, builds Plexwyn and starts it. An optional first
# argument, a setup file (".ms"), is passed on.
#
# Where the machine has no MIDI system at all (no ALSA sequencer, no JACK
# server running), a private JACK server on the dummy driver is started first,
# so that Plexwyn has working MIDI that other JACK programs can join; it is
# stopped when Plexwyn exits.
set -eu

SETUP_FILE=""
if [ $# -gt 0 ]; then
    # The build runs from the project folder; keep a relative path meaning
    # what it meant where the command was typed.
    SETUP_FILE=$(realpath -m -- "$1")
fi

cd "$(dirname "$0")/.."
./scripts/install-deps.sh

JOBS=$(nproc 2>/dev/null || echo 2)
[ "$JOBS" -gt 4 ] && JOBS=4
BUILD=${PLEXWYN_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target plexwyn

has_alsa_sequencer() {
    [ -r /dev/snd/seq ] && [ -w /dev/snd/seq ]
}

has_jack_server() {
    JACK_NO_START_SERVER=1 timeout 5 jack_lsp >/dev/null 2>&1
}

JACKD_PID=""
stop_private_jack() {
    if [ -n "$JACKD_PID" ]; then
        kill "$JACKD_PID" 2>/dev/null || true
        wait "$JACKD_PID" 2>/dev/null || true
        JACKD_PID=""
    fi
}
trap stop_private_jack EXIT
trap 'exit 130' INT TERM

if ! has_alsa_sequencer && ! has_jack_server; then
    SERVER="plexwyn-$$"
    LOG="${TMPDIR:-/tmp}/$SERVER-jackd.log"
    jackd --no-realtime -n "$SERVER" -d dummy -p 1024 >"$LOG" 2>&1 &
    JACKD_PID=$!
    export JACK_DEFAULT_SERVER="$SERVER"
    export JACK_NO_START_SERVER=1
    tries=0
    until has_jack_server; do
        tries=$((tries + 1))
        if [ "$tries" -ge 50 ] || ! kill -0 "$JACKD_PID" 2>/dev/null; then
            echo "The private JACK server did not start; its output:" >&2
            cat "$LOG" >&2
            exit 1
        fi
        sleep 0.2
    done
    echo "No MIDI system found: started a private JACK server named $SERVER"
    echo "(JACK programs reach it with JACK_DEFAULT_SERVER=$SERVER; it stops with Plexwyn)."
fi

status=0
if [ -n "$SETUP_FILE" ]; then
    "$BUILD/plexwyn" "$SETUP_FILE" || status=$?
else
    "$BUILD/plexwyn" || status=$?
fi
exit "$status"
