#!/usr/bin/env bash
# Fuzzes every libFuzzer target (or the ones named) for SECONDS each, default 60. Each starts from
# its seed corpus in tests/fuzz/corpus/<name>/ and what it has found before in
# build/fuzz-corpus/<name>/, where new inputs go. A failing input is kept in
# build/fuzz-crashes/<name>/; the whole output of each run is in build/fuzz-logs/<name>.log.
#   scripts/fuzz.sh [SECONDS] [NAME...]     names: strtoint codepage textfile frames ...
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

seconds=${1:-60}
shift || true
if [ $# -gt 0 ]; then
    names=("$@")
else
    names=()
    for dir in tests/fuzz/corpus/*/; do
        names+=("$(basename "$dir")")
    done
fi

cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DQUILLON_FUZZ=ON \
    >/dev/null
cmake --build build/fuzz -j "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build/fuzz-logs

status=0
for name in "${names[@]}"; do
    fuzzer=build/fuzz/tests/fuzz/fuzz_$name
    [ -x "$fuzzer" ] || { echo "no fuzz target '$name'" >&2; exit 2; }
    mkdir -p "build/fuzz-corpus/$name" "build/fuzz-crashes/$name"
    log=build/fuzz-logs/$name.log
    result=ok
    "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="build/fuzz-crashes/$name/" \
        "build/fuzz-corpus/$name" "tests/fuzz/corpus/$name" >"$log" 2>&1 || result=FAILED
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    corpus=$(find "build/fuzz-corpus/$name" -type f | wc -l)
    coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
    printf '%-10s %-6s %10s runs  %s  corpus %s\n' "$name" "$result" "${runs:-?}" \
        "${coverage:-cov: ?}" "$corpus"
    if [ "$result" != ok ]; then
        status=1
        grep -E '^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)' "$log" >&2 || true
    fi
done
exit $status
