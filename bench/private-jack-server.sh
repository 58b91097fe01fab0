# Sourced by the bench/run-*.sh scripts that move MIDI through JACK, from the
# project root, after they set SERVER: one fixed name per script, since JACK
# frees the registry slot of a killed server only when a server of the same
# name starts again. Makes the scratch folder WORK and points every JACK
# client of the script and its children at that server (an empty ALSA
# configuration keeps a desktop's sequencer from being chosen). Defines
#   start_private_server  starts jackd (dummy driver, period 1024) and waits
#                         for it, and for a free server slot, since the
#                         machine allows only a few servers at once;
#   stop_private_server   for the script's clean-up: stops the server and
#                         removes WORK and what the server left in /dev/shm.
WORK=$(mktemp -d)
JACKD=""
export JACK_DEFAULT_SERVER="$SERVER" JACK_NO_START_SERVER=1
: >"$WORK/alsa.conf"
export ALSA_CONFIG_PATH="$WORK/alsa.conf"
export XDG_CONFIG_HOME="$WORK/config"
export QT_QPA_PLATFORM=offscreen

_start_server_once() {
    jackd --no-realtime -n "$SERVER" -d dummy -p 1024 >"$WORK/jackd.log" 2>&1 &
    JACKD=$!
    i=0
    while [ $i -lt 200 ]; do
        jack_lsp >/dev/null 2>&1 && return 0
        kill -0 "$JACKD" 2>/dev/null || break
        sleep 0.1
        i=$((i + 1))
    done
    echo "jackd did not start:" >&2
    cat "$WORK/jackd.log" >&2
    # A server slow to come up must not outlive the try, nor answer the next.
    kill "$JACKD" 2>/dev/null && wait "$JACKD" 2>/dev/null
    JACKD=""
    return 1
}

start_private_server() {
    tries=0
    until _start_server_once 2>"$WORK/start.err"; do
        tries=$((tries + 1))
        if [ $tries -ge 60 ]; then
            cat "$WORK/start.err" >&2
            return 1
        fi
        sleep 2
    done
}

stop_private_server() {
    [ -n "$JACKD" ] && kill "$JACKD" 2>/dev/null && wait "$JACKD" 2>/dev/null
    JACKD=""
    rm -rf "$WORK"
    rm -f /dev/shm/jack_"$SERVER"_* /dev/shm/jack_sem.*_"$SERVER"_* 2>/dev/null || true
}
