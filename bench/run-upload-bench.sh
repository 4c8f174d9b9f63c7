#!/usr/bin/env bash
# Runs the upload benchmark twice, back to back: as the machine is, then with every core kept
# busy by a process of its own. The busy processes are stopped however the script ends.
#
# Usage: [UPLOAD_BENCH=path/to/upload_bench] bench/run-upload-bench.sh [upload_bench options]
set -euo pipefail

bench="${UPLOAD_BENCH:-$(dirname "$0")/../build-bench/bench/upload_bench}"
cores="$(nproc)"
load_pids=()
bench_pid=""

stop_all() {
    local pids=("${load_pids[@]}" ${bench_pid:+"$bench_pid"})
    if ((${#pids[@]})); then
        kill "${pids[@]}" 2>/dev/null || true
        wait "${pids[@]}" 2>/dev/null || true
    fi
    load_pids=()
    bench_pid=""
}
trap stop_all EXIT
trap 'exit 130' INT TERM HUP

# In the background, so that a signal stops the script at once rather than after the upload.
run_bench() {
    "$bench" "$@" &
    bench_pid=$!
    wait "$bench_pid"
    bench_pid=""
}

echo "== idle (load average before: $(cut -d' ' -f1-3 /proc/loadavg))"
run_bench "$@"

for ((i = 0; i < cores; i++)); do
    sha256sum /dev/zero >/dev/null &
    load_pids+=("$!")
done
sleep 1 # let the load settle on every core
echo "== loaded: $cores busy processes (sha256sum /dev/zero)"
run_bench "$@"
stop_all
