#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test through ctest (the .deb is
# built with cpack and checked there too: lintian, desktop entry, --help of each program);
# then builds the core's tests and the soak run once more, with address and undefined-behaviour
# sanitizers watching, and runs them. Each stage's wall time is printed as it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

stage() {
    local name=$1 started=$SECONDS
    shift
    "$@"
    echo "== stage '$name': $((SECONDS - started)) s"
}

stage "install packages" bash scripts/install-deps.sh
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"

stage "configure and build" \
    eval 'cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
          cmake --build build -j "$jobs"'
# Most tests wait on a paced simulator or a timer, not on the processor: twice as many at once
# as there are cores keeps both busy.
stage "test" ctest --test-dir build --output-on-failure -j "$((jobs * 2))"

# One sanitizer tree: the core's tests (one process, see tests/CMakeLists.txt) and the soak
# run in short, the panel and korvo-ctl under a fault schedule with the sanitizers watching the
# whole program, so only what those two need is built.
stage "configure and build with sanitizers" \
    eval 'cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVO_SANITIZE=ON >/dev/null &&
          cmake --build build-asan -j "$jobs" --target korvo-unit-tests soak'
stage "test with sanitizers" ctest --test-dir build-asan --output-on-failure -j "$jobs" -L "core|soak"
