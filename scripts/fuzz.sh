#!/usr/bin/env bash
# Builds every fuzz target (fuzz/*_fuzz.cpp) with clang and libFuzzer, runs each for a fixed
# number of inputs and prints the inputs run and the findings (crash, leak, time-out files).
#   scripts/fuzz.sh [runs [target...]]   runs per target (default 200000), all targets or
#                                        the named ones (e.g. ini_reader_fuzz), one at a time
#   KORVO_FUZZ_BUILD=dir          build folder, default build-fuzz
#   KORVO_FUZZ_SECONDS=s          also stop each target after s seconds
#   KORVO_FUZZ_TIMEOUT=s          one input running longer is a finding (default 10); raise it
#                                 for a run at low priority beside other work, where a target
#                                 may wait for the processor longer than that
# Each target keeps its corpus in <build>/fuzz-runs/<target>/corpus between runs and also
# reads fuzz/seeds/<target>/ when that folder exists. Exit status 1 when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200000}
shift $(($# > 0 ? 1 : 0))
sources=()
if [[ $# -eq 0 ]]; then
    sources=(fuzz/*_fuzz.cpp)
else
    for name in "$@"; do
        [[ -f "fuzz/$name.cpp" ]] || { echo "no fuzz target $name" >&2; exit 2; }
        sources+=("fuzz/$name.cpp")
    done
fi
build=${KORVO_FUZZ_BUILD:-build-fuzz}
limits=(-runs="$runs")
[[ -n "${KORVO_FUZZ_SECONDS:-}" ]] && limits+=(-max_total_time="$KORVO_FUZZ_SECONDS")

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DKORVO_WITH_QT=OFF -DKORVO_FUZZ=ON >/dev/null
cmake --build "$build" --target korvo-fuzz

total_findings=0
for src in "${sources[@]}"; do
    name=$(basename "$src" .cpp)
    work="$build/fuzz-runs/$name"
    rm -rf "$work/findings"
    mkdir -p "$work/corpus" "$work/findings"
    dirs=("$work/corpus")
    [[ -d "fuzz/seeds/$name" ]] && dirs+=("fuzz/seeds/$name")
    start=$(date +%s)
    set +e
    "$build/fuzz/$name" "${limits[@]}" -max_len=8192 -timeout="${KORVO_FUZZ_TIMEOUT:-10}" -print_final_stats=1 \
        -artifact_prefix="$work/findings/" "${dirs[@]}" >"$work/log.txt" 2>&1
    rc=$?
    set -e
    seconds=$(($(date +%s) - start))
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -1)
    coverage=$(grep -o 'cov: [0-9]*' "$work/log.txt" | tail -1 | cut -d' ' -f2)
    # A slow unit is libFuzzer's note of an input that took long on the clock, not a fault;
    # beside other work it mostly measures waiting for the processor. It is listed, not counted.
    findings=$(find "$work/findings" -type f ! -name 'slow-unit-*' | wc -l)
    slow=$(find "$work/findings" -type f -name 'slow-unit-*' | wc -l)
    if [[ $rc -ne 0 && $findings -eq 0 ]]; then
        findings=1 # stopped abnormally without leaving an input behind; see the log
    fi
    total_findings=$((total_findings + findings))
    printf '%-28s runs %-9s edges %-6s corpus %-6s %4ss  findings %s  slow units %s\n' \
        "$name" "${executed:-?}" "${coverage:-?}" "$(find "$work/corpus" -type f | wc -l)" \
        "$seconds" "$findings" "$slow"
    if [[ $findings -ne 0 ]]; then
        echo "  log: $work/log.txt"
        find "$work/findings" -type f ! -name 'slow-unit-*' -printf '  input: %p\n'
    fi
done
[[ $total_findings -eq 0 ]]
