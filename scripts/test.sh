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

# The routing engine under ThreadSanitizer: a second build of only what its
# stress test needs. A data race, a deadlock or a note left sounding fails
# the run, and so does a sanitizer that no longer sees the routing lock.
TSAN_BUILD=${PLEXWYN_TSAN_BUILD_DIR:-build-tsan}
cmake -S . -B "$TSAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLEXWYN_WERROR=ON \
    -DPLEXWYN_TSAN=ON >/dev/null
cmake --build "$TSAN_BUILD" -j "$JOBS" --target EngineStressTest RoutingLockTsanCheck
ctest --test-dir "$TSAN_BUILD" --output-on-failure -L tsan
