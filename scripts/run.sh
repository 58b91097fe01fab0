#!/bin/sh
# Installs what is missing, builds Plexwyn and starts it. An optional first
# argument, a setup file (".ms"), is passed on.
#
# Where the machine has no MIDI system at all (no ALSA sequencer, no JACK
# server running), a private JACK server named "plexwyn" on the dummy driver
# is started first, so that Plexwyn has working MIDI that other JACK programs
# can join; it is stopped when Plexwyn exits, whichever way the script ends.
# The name is fixed on purpose: JACK keeps the registry slot of a server that
# died under a name of its own until a server of that same name comes back,
# so a fresh name per run would use the slots up.
set -eu

PRIVATE_SERVER=plexwyn

SETUP_FILE=""
if [ $# -gt 0 ]; then
    # The build runs from the project folder; keep a relative path meaning
    # what it meant where the command was typed.
    SETUP_FILE=$(realpath -m -- "$1")
fi
# Plexwyn itself runs where the command was typed: its file dialogs start
# there until a setup has been opened or saved, not in the source tree.
START_DIR=$(pwd)

cd "$(dirname "$0")/.."
./scripts/install-deps.sh

JOBS=$(nproc 2>/dev/null || echo 2)
[ "$JOBS" -gt 4 ] && JOBS=4
BUILD=${PLEXWYN_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target plexwyn
PLEXWYN_BIN="$(cd "$BUILD" && pwd)/plexwyn"

has_alsa_sequencer() {
    [ -r /dev/snd/seq ] && [ -w /dev/snd/seq ]
}

# Whether a JACK server answers: the one JACK_DEFAULT_SERVER names (or the
# default one), or the one named by the first argument.
has_jack_server() {
    if [ $# -gt 0 ]; then
        JACK_DEFAULT_SERVER="$1" JACK_NO_START_SERVER=1 timeout 5 jack_lsp >/dev/null 2>&1
    else
        JACK_NO_START_SERVER=1 timeout 5 jack_lsp >/dev/null 2>&1
    fi
}

# Ends a process this script started, by its id: politely, then for sure.
stop_process() {
    kill -TERM "$1" 2>/dev/null || return 0
    tries=0
    while kill -0 "$1" 2>/dev/null && [ "$tries" -lt 50 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

PLEXWYN_PID=""
JACKD_PID=""
# Every way out of the script passes here: Plexwyn first (it is a client of
# the server), then the private server.
clean_up() {
    if [ -n "$PLEXWYN_PID" ]; then
        stop_process "$PLEXWYN_PID"
        PLEXWYN_PID=""
    fi
    if [ -n "$JACKD_PID" ]; then
        stop_process "$JACKD_PID"
        JACKD_PID=""
    fi
}
trap clean_up EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

if ! has_alsa_sequencer && ! has_jack_server; then
    export JACK_DEFAULT_SERVER="$PRIVATE_SERVER"
    export JACK_NO_START_SERVER=1
    if has_jack_server "$PRIVATE_SERVER"; then
        # Left from an earlier run, or started by hand as the README shows:
        # use it, and leave it running, as it is not this run's.
        echo "No MIDI system found: using the running JACK server named $PRIVATE_SERVER."
    else
        LOG="${TMPDIR:-/tmp}/$PRIVATE_SERVER-jackd.log"
        jackd --no-realtime -n "$PRIVATE_SERVER" -d dummy -p 1024 >"$LOG" 2>&1 &
        JACKD_PID=$!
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
        echo "No MIDI system found: started a private JACK server named $PRIVATE_SERVER"
        echo "(JACK programs reach it with JACK_DEFAULT_SERVER=$PRIVATE_SERVER; it stops with Plexwyn)."
    fi
fi

# Plexwyn runs in the background and the script waits for it, so that a
# signal to the script is handled at once (a foreground program would hold
# the traps until it ended).
cd "$START_DIR"
if [ -n "$SETUP_FILE" ]; then
    "$PLEXWYN_BIN" "$SETUP_FILE" &
else
    "$PLEXWYN_BIN" &
fi
PLEXWYN_PID=$!
status=0
wait "$PLEXWYN_PID" || status=$?
PLEXWYN_PID=""
exit "$status"
