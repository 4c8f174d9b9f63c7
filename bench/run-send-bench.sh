#!/usr/bin/env bash
# Times quillon-send's uploads on the sign's side (bench/send_bench): the Linux program, then
# quillon-send.exe under Wine, first as the machine is and then with every core kept busy by a
# process of its own (sha256sum /dev/zero). Both run in the sandbox of the Windows tests
# (scripts/lib/wine-sandbox.sh), the Windows program through COM1 of a fresh Wine prefix, which
# send_bench leads to its pseudo-terminal. The busy processes are stopped however it ends.
#
# Wine's waitable timers and waits are Linux's own (futexes and poll in wineserver and ntdll):
# the figures show the program's clock (frame k at start + k × 30 ms on a high-resolution
# timer), not how Windows' scheduler would keep it.
#
# Usage: bench/run-send-bench.sh [S|D|C]...
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
linux=$root/build-bench
windows=$root/build/windows-send
run=$windows/run
# shellcheck source=../scripts/lib/wine-sandbox.sh
. "$root/scripts/lib/wine-sandbox.sh"

load_pids=()

# The busy processes, and the prefix's Wine server.
stop_all() {
    if ((${#load_pids[@]})); then
        kill "${load_pids[@]}" 2>/dev/null || true
        wait "${load_pids[@]}" 2>/dev/null || true
    fi
    load_pids=()
    wineserver -k >/dev/null 2>&1 || true
}

both() {
    "$linux/bench/send_bench" --label "quillon-send (Linux)" "$@" -- "$linux/send/quillon-send"
    "$linux/bench/send_bench" --label "quillon-send.exe (Wine)" \
        --port-link "$run/ports/COM1" --port 1 "$@" -- "$(command -v wine)" "$windows/send/quillon-send.exe"
}

in_sandbox() {
    local i
    wine_prefix_with_ports "$run"
    trap stop_all EXIT
    trap 'exit 130' INT TERM HUP

    echo "== idle (load average before: $(cut -d' ' -f1-3 /proc/loadavg))"
    both "$@"
    for ((i = 0; i < $(nproc); i++)); do
        sha256sum /dev/zero >/dev/null &
        load_pids+=("$!")
    done
    sleep 1 # let the load settle on every core
    echo "== loaded: $(nproc) busy processes (sha256sum /dev/zero)"
    both "$@"
}

if [ "${1:-}" = --in-sandbox ]; then
    shift
    in_sandbox "$@"
    exit
fi

"$root/scripts/install-deps.sh"
"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix wine wine64 bubblewrap
# shellcheck source=../scripts/lib/windows-build.sh
. "$root/scripts/lib/windows-build.sh"

echo "=== send_bench and quillon-send for Linux ===" >&2
cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$linux" -j "$(nproc)" --target send_bench quillon-send >&2
echo "=== quillon-send.exe ===" >&2
cmake -S . -B "$windows" "${windows_toolchain[@]}" "${windows_launcher[@]}" \
    -DCMAKE_EXE_LINKER_FLAGS="-static -static-libgcc -static-libstdc++" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_SERIAL_ONLY=ON -DQUILLON_TESTS=OFF >/dev/null
cmake --build "$windows" -j "$(nproc)" --target quillon-send >&2

wine_sandbox "$root" "$root/bench/run-send-bench.sh" --in-sandbox "$@"
