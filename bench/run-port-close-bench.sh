#!/bin/sh
# A stress of the port manager's opening and closing of ports on a private
# JACK server (dummy driver, period 1024), while another JACK client keeps
# registering, connecting, disconnecting and unregistering ports: each round
# opens the stand-in synth's output port and a stand-in keyboard's input port
# through MIDIPortIOManager, sounds a note, sends its Note Off right before
# the output closes, and closes both. The rounds run in child processes, one
# after another, so a crash is counted and the measurement goes on.
#
#   bench/run-port-close-bench.sh [build-dir] [children] [rounds per child]
#
# Defaults: build-bench, 10 children, 100 rounds each. Settings from the
# environment:
#   PORT_BENCH_KEEP=DIR     keeps what the processes wrote (logs, arrivals)
#   PORT_BENCH_GDB=1        runs each child under gdb, which prints the
#                           backtrace of a crash the child cannot print itself
#                           (a stack overflow in a libjack thread)
#   PORT_BENCH_CHURN=unsafe the churn unregisters its ports while its client
#                           is active (by default it deactivates first, so
#                           that it does not itself cause what is measured);
#                           =none: no churn, a baseline Prints crashes,
# children stopped at their time bound, Note Offs sent against Note Offs that
# arrived at the synth, notes left sounding, and the median, 99th percentile
# and longest time of each open and close; the last line sums it up. The
# backtrace of each crashed child is printed above the summary. Builds
# build-dir with -DPLEXWYN_BUILD_BENCH=ON when the benchmark is missing.
# Stops its server and every process it started however it ends.
set -eu
cd "$(dirname "$0")/.."
BENCH_TARGET=port_close_bench
. bench/build-bench-target.sh
[ $# -gt 0 ] && shift
CHILDREN=${1:-10}
ROUNDS=${2:-100}
# A child that makes no progress is stopped (a deadlock), and counted apart.
CHILD_BOUND_S=$((60 + ROUNDS * 5))

SERVER="plexwyn-port-bench"
. bench/private-jack-server.sh
RIG=""
CHURN_LOOP=""
cleanup() {
    set +e
    [ -n "$CHURN_LOOP" ] && kill "$CHURN_LOOP" 2>/dev/null
    [ -f "$WORK/churn.pid" ] && kill "$(cat "$WORK/churn.pid")" 2>/dev/null
    [ -n "$RIG" ] && kill "$RIG" 2>/dev/null && wait "$RIG" 2>/dev/null
    [ -n "${PORT_BENCH_KEEP:-}" ] && cp -r "$WORK" "$PORT_BENCH_KEEP"
    stop_private_server
}
trap cleanup EXIT INT TERM
start_private_server

echo "== Port close stress: $CHILDREN children x $ROUNDS rounds, period 1024 frames"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"
echo "$CHILDREN $ROUNDS" >"$WORK/settings"
: >"$WORK/status"

"$BENCH" --rig "$WORK/rig.out" 2>"$WORK/rig.err" &
RIG=$!
i=0
until jack_lsp 2>/dev/null | grep -q '^bench-keys:out$'; do
    i=$((i + 1))
    if [ $i -ge 100 ] || ! kill -0 "$RIG" 2>/dev/null; then
        echo "the rig did not come up:" >&2
        cat "$WORK/rig.err" >&2
        exit 1
    fi
    sleep 0.1
done

# The churn starts again whenever it dies (libjack itself may crash in it);
# each of its exits is recorded.
CHURN_MODE=${PORT_BENCH_CHURN:-}
[ "$CHURN_MODE" = none ] || (
    trap 'exit 0' TERM
    while :; do
        "$BENCH" --churn $CHURN_MODE 2>>"$WORK/churn.err" &
        echo $! >"$WORK/churn.pid"
        status=0
        wait $! || status=$?
        echo "churn $status" >>"$WORK/status"
        sleep 0.1
    done
) &
CHURN_LOOP=$!
sleep 0.5

child=0
while [ $child -lt "$CHILDREN" ]; do
    status=0
    if [ -n "${PORT_BENCH_GDB:-}" ]; then
        timeout -k 10 "$CHILD_BOUND_S" gdb -q -batch -ex run -ex 'bt 30' \
            --args "$BENCH" --child "$child" "$ROUNDS" "$WORK/child-$child.log" \
            >"$WORK/child-$child.err" 2>&1 || status=$?
        # gdb's own status says nothing of the child's (its last command,
        # the backtrace, fails when there is no crash).
        if grep -q 'exited normally\]' "$WORK/child-$child.err"; then
            status=0
        elif grep -q 'exited with code' "$WORK/child-$child.err"; then
            status=1
        fi
        sig=$(sed -n 's/.*received signal \(SIG[A-Z]*\).*/\1/p' "$WORK/child-$child.err" | head -n 1)
        case "$sig" in
        "") ;;
        SIGABRT) status=134 ;;
        SIGBUS) status=135 ;;
        SIGFPE) status=136 ;;
        SIGILL) status=132 ;;
        *) status=139 ;;
        esac
    else
        timeout -k 10 "$CHILD_BOUND_S" "$BENCH" --child "$child" "$ROUNDS" \
            "$WORK/child-$child.log" 2>"$WORK/child-$child.err" || status=$?
    fi
    echo "child $child $status" >>"$WORK/status"
    if [ $status -gt 128 ]; then
        echo
        echo "== child $child died by signal $((status - 128)); what it said last:"
        tail -n 40 "$WORK/child-$child.err"
    elif [ $status -eq 124 ]; then
        echo
        echo "== child $child made no end within $CHILD_BOUND_S s and was stopped"
    elif [ $status -ne 0 ]; then
        echo
        echo "== child $child failed (exit $status):"
        tail -n 20 "$WORK/child-$child.err"
    fi
    printf '.'
    child=$((child + 1))
done
echo

# The churn's exit by the TERM it is sent here is recorded too, as such.
if [ "$CHURN_MODE" != none ]; then
    kill "$CHURN_LOOP" 2>/dev/null
    wait "$CHURN_LOOP" 2>/dev/null || true
    CHURN_LOOP=""
    CHURN=$(cat "$WORK/churn.pid")
    kill "$CHURN" 2>/dev/null || true
    while kill -0 "$CHURN" 2>/dev/null; do sleep 0.1; done
    echo "churn 143" >>"$WORK/status"
    rm -f "$WORK/churn.pid"
fi
if grep -q 'crashed' "$WORK/churn.err" 2>/dev/null; then
    echo "== the churn client crashed; what it said:"
    tail -n 20 "$WORK/churn.err"
fi

# The synth waits, bounded, for the last arrivals before it writes them.
kill "$RIG"
wait "$RIG" || echo "the synth ended badly; its arrivals may be missing" >&2
RIG=""

echo "load average at end:   $(cut -d' ' -f1-3 /proc/loadavg)"
"$BENCH" --summary "$WORK"
