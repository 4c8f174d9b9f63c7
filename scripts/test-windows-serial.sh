#!/usr/bin/env bash
# Builds the serial component, quillon-send.exe and their tests for Windows with mingw-w64 and
# runs them with ctest under Wine, against pseudo-terminals.
#
# Wine runs in the sandbox of scripts/lib/wine-sandbox.sh (unprivileged: exclusive mode on a
# terminal holds against it), with its prefix made afresh under build/windows-serial/run; COM1
# to COM32 lead to paths in run/ports, where pty_server (a Linux program in the same sandbox)
# puts the pseudo-terminals it makes for the tests. ctest runs on a terminal of its own
# (script), which Wine makes the tests' console: quillon-send's tests need one for Ctrl+C and
# its progress line.
#
# Arguments go to ctest: scripts/test-windows-serial.sh -R SerialPortWin32 runs some tests only.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/windows-serial
run=$out/run
jobs=$(nproc)
# shellcheck source=lib/wine-sandbox.sh
. "$root/scripts/lib/wine-sandbox.sh"

in_sandbox() {
    wine_prefix_with_ports "$run"

    "$out/linux/tests/support/pty/pty_server" "$run/ports" "$run/pty-server.port" \
        >"$run/pty-server.log" 2>&1 </dev/null &
    local waited
    for ((waited = 0; waited < 100; waited++)); do
        [ -f "$run/pty-server.port" ] && break
        sleep 0.1
    done
    QUILLON_PTY_SERVER=$(cat "$run/pty-server.port")
    export QUILLON_PTY_SERVER

    local command
    command=$(printf '%q ' ctest --test-dir "$out/tests" --output-on-failure --no-tests=error \
        -j "$jobs" "$@")
    # script passes ctest's status on (-e); its own input is none.
    script -qec "$command" /dev/null </dev/null
}

if [ "${1:-}" = --in-sandbox ]; then
    shift
    in_sandbox "$@"
    exit
fi

# What the build and the run need, if any of it is missing.
packages=(
    cmake make ccache g++ libgtest-dev
    g++-mingw-w64-x86-64-posix googletest
    wine wine64 bubblewrap bsdutils
)
"$root/scripts/install-deps.sh" "${packages[@]}"

# shellcheck source=lib/windows-build.sh
. "$root/scripts/lib/windows-build.sh"
# Static: the test programs need no DLL of the compiler's beside them.
static=(-DCMAKE_EXE_LINKER_FLAGS="-static -static-libgcc -static-libstdc++")
windows_googletest "$out/googletest"

echo "=== serial and quillon-send tests for Windows ==="
cmake -S . -B "$out/tests" "${windows_toolchain[@]}" "${windows_launcher[@]}" "${static[@]}" \
    -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SERIAL_ONLY=ON -DCMAKE_PREFIX_PATH="$windows_gtest" \
    "${windows_tests_under_wine[@]}" >/dev/null
cmake --build "$out/tests" -j "$jobs" --target serial_tests send_tests send_program_tests

# The Linux side, built for this machine.
cmake -S . -B "$out/linux" -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SERIAL_ONLY=ON >/dev/null
cmake --build "$out/linux" -j "$jobs" --target pty_server

echo "=== serial and quillon-send tests under Wine ==="
wine_sandbox "$root" "$root/scripts/test-windows-serial.sh" --in-sandbox "$@"
