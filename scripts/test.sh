#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test through ctest (the .deb is
# built with cpack and checked there too: lintian, desktop entry, --help of each program);
# then builds the core and its tests once more with address and undefined-behaviour
# sanitizers, and the soak run with them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVO_SANITIZE=ON -DKORVO_WITH_QT=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The soak run in short: the panel and korvo-ctl under a fault schedule, with the sanitizers
# watching the whole program (the panel included), so only what it needs is built here.
cmake -S . -B build-soak -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVO_SANITIZE=ON
cmake --build build-soak -j "$jobs" --target soak
ctest --test-dir build-soak --output-on-failure -j "$jobs" -L soak
