# Sourced by the bench/run-*.sh scripts, from the project root, after they
# set BENCH_TARGET: takes the build folder from the script's first argument
# (default build-bench) and builds the benchmark there with
# -DPLEXWYN_BUILD_BENCH=ON when it is missing. Sets BUILD and BENCH; the
# script then shifts the build folder away ([ $# -gt 0 ] && shift).
BUILD=${1:-build-bench}
BENCH="$BUILD/bench/$BENCH_TARGET"
if [ ! -x "$BENCH" ]; then
    cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLEXWYN_BUILD_BENCH=ON >/dev/null
    cmake --build "$BUILD" -j "$(nproc 2>/dev/null || echo 2)" --target "$BENCH_TARGET"
fi
