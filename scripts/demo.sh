#!/usr/bin/env bash
# Builds everything, starts the simulated sensor pair on TCP and talks to it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

port=${KORVO_DEMO_PORT:-10001}
./build/tools/sim/korvo-sim --tcp "127.0.0.1:$port" &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
sleep 0.3

ctl() { ./build/tools/ctl/korvo-ctl --tcp "127.0.0.1:$port" "$@"; }
echo "== device check";               ctl info
echo "== five measurement rows";      ctl measure --count 5
echo "== parameter set from RAM";     ctl get --source ram
