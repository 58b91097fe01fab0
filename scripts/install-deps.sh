#!/bin/sh
# Installs the Debian packages Plexwyn needs to build, run and test.
# Does nothing when they are all present.
set -eu

PACKAGES="build-essential cmake pkg-config qt6-base-dev libgl-dev librtmidi-dev \
jackd2 libjack-jackd2-dev fonts-liberation2 libbenchmark-dev"
# The fuzz target: clang with libFuzzer and the sanitizer runtimes.
PACKAGES="$PACKAGES clang libclang-rt-14-dev"
# A faster linker for the many test programs (used when present).
PACKAGES="$PACKAGES lld"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
