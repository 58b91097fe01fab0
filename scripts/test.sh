#!/bin/sh
# Installs what is missing, builds Plexwyn and runs the whole test suite,
# the end-to-end tests over a private JACK server included.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

JOBS=$(nproc 2>/dev/null || echo 2)
BUILD=${PLEXWYN_BUILD_DIR:-build}

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLEXWYN_WERROR=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS"
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"

# The routing engine and the JACK port layer under ThreadSanitizer: a second
# build of only what their tests need, with the assertions live (the lock
# claims among them).
# A data race, a deadlock, a lock claim that does not hold or a note left
# sounding fails the run, and so does a sanitizer that no longer sees the
# routing lock.
TSAN_BUILD=${PLEXWYN_TSAN_BUILD_DIR:-build-tsan}
# Optimised lightly, with line tables only: a report still names the lines,
# and the build takes less time.
cmake -S . -B "$TSAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLEXWYN_WERROR=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DPLEXWYN_TSAN=ON >/dev/null
cmake --build "$TSAN_BUILD" -j "$JOBS" --target EngineStressTest RoutingLockTsanCheck \
    tst_jack_port_layer
ctest --test-dir "$TSAN_BUILD" --output-on-failure -L tsan

# --- Fuzzing -----------------------------------------------------------------
# The setup loader and the clipboard readers under libFuzzer with
# AddressSanitizer and UndefinedBehaviorSanitizer, for a bounded time, in a
# build directory of its own that builds only the fuzz target (clang).
# PLEXWYN_FUZZ_SECONDS=0 skips it. A finding is saved in the build directory
# and fails the run.
FUZZ_SECONDS=${PLEXWYN_FUZZ_SECONDS:-60}
if [ "$FUZZ_SECONDS" -gt 0 ]; then
    FUZZ_BUILD=${PLEXWYN_FUZZ_BUILD_DIR:-build-fuzz}
    cmake -S . -B "$FUZZ_BUILD" -DCMAKE_CXX_COMPILER=clang++ -DPLEXWYN_FUZZ=ON \
        -DPLEXWYN_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" >/dev/null
    cmake --build "$FUZZ_BUILD" -j "$JOBS" --target plexwyn_fuzz_setup
    # New inputs go to the first corpus folder, never into the seeds.
    mkdir -p "$FUZZ_BUILD/corpus" "$FUZZ_BUILD/xdg"
    XDG_CONFIG_HOME="$PWD/$FUZZ_BUILD/xdg" "$FUZZ_BUILD/tests/fuzz/plexwyn_fuzz_setup" \
        -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -dict=tests/fuzz/setup.dict -artifact_prefix="$FUZZ_BUILD/" \
        "$FUZZ_BUILD/corpus" tests/fuzz/corpus 2>"$FUZZ_BUILD/fuzz.log" ||
        { tail -n 60 "$FUZZ_BUILD/fuzz.log"; exit 1; }
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$FUZZ_BUILD/fuzz.log" || true
fi
# --- End of fuzzing ----------------------------------------------------------
