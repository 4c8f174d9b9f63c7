#!/usr/bin/env bash
# Builds the serial component and its tests for Windows with mingw-w64 and runs them with ctest
# under Wine, against pseudo-terminals.
#
# Every Wine step runs inside a bubblewrap sandbox whose /dev has no serial device, in a user
# namespace (no privileges over the machine: exclusive mode on a terminal holds against it),
# with its own network (loopback only), /tmp and process tree. Wine's prefix is made afresh
# under build/windows-serial/run; COM1 to COM32 are mapped in its registry to paths in
# run/ports, where pty_server (a Linux program in the same sandbox) puts the pseudo-terminals it
# makes for the tests. Before any test runs, each dosdevices/comN link is checked.
#
# Arguments go to ctest: scripts/test-windows-serial.sh -R VaCommWin32 runs some tests only.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/windows-serial
run=$out/run
first_port=1
last_port=32
jobs=$(nproc)

in_sandbox() {
    # A failing set-up step would otherwise end the run without a word.
    trap 'echo "!!! Wine set-up failed at line $LINENO (status $?); see $run/wineboot.log" >&2' ERR
    export WINEPREFIX=$run/wine WINEARCH=win64 WINEDEBUG=-all
    # No Mono and no Gecko: nothing here needs them, and the sandbox could not fetch them.
    export WINEDLLOVERRIDES="mscoree,mshtml="

    local device
    for device in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*; do
        if [ -e "$device" ]; then
            echo "The sandbox shows the serial device $device: refusing to run Wine." >&2
            exit 1
        fi
    done

    rm -rf "$run"
    mkdir -p "$run/ports"
    wineboot -i >"$run/wineboot.log" 2>&1 </dev/null
    wineserver -w

    {
        printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\n'
        local n
        for ((n = first_port; n <= last_port; n++)); do
            printf '"COM%d"="%s/ports/COM%d"\n' "$n" "$run" "$n"
        done
    } >"$run/ports.reg"
    wine regedit /S "$run/ports.reg" >>"$run/wineboot.log" 2>&1 </dev/null
    # The mount manager reads the mapping when the server starts: restart it, detached from our
    # output (Wine's background processes would keep ctest's pipe open), and stop it at the end.
    wineserver -k || true
    wineserver -w
    wineserver -p >/dev/null 2>&1 </dev/null
    wine cmd /c exit >/dev/null 2>&1 </dev/null
    trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

    local link expected links=0
    for ((n = first_port; n <= last_port; n++)); do
        expected=$run/ports/COM$n
        link=$(readlink "$WINEPREFIX/dosdevices/com$n" || true)
        if [ "$link" != "$expected" ]; then
            echo "dosdevices/com$n leads to '$link', not to $expected: refusing to run." >&2
            exit 1
        fi
    done
    for link in "$WINEPREFIX"/dosdevices/com*; do
        [[ $(basename "$link") =~ ^com[0-9]+$ ]] && links=$((links + 1))
    done
    if [ "$links" -ne $((last_port - first_port + 1)) ]; then
        echo "dosdevices has $links COM ports, not only the $last_port mapped: refusing to run." >&2
        ls -l "$WINEPREFIX/dosdevices" >&2
        exit 1
    fi

    "$out/linux/tests/support/pty/pty_server" "$run/ports" "$run/pty-server.port" \
        >"$run/pty-server.log" 2>&1 </dev/null &
    local waited
    for ((waited = 0; waited < 100; waited++)); do
        [ -f "$run/pty-server.port" ] && break
        sleep 0.1
    done
    QUILLON_PTY_SERVER=$(cat "$run/pty-server.port")
    export QUILLON_PTY_SERVER

    trap - ERR
    ctest --test-dir "$out/tests" --output-on-failure --no-tests=error -j "$jobs" "$@"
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
    wine wine64 bubblewrap
)
"$root/scripts/install-deps.sh" "${packages[@]}"

toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake")
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Static: the test programs need no DLL of the compiler's beside them.
static=(-DCMAKE_EXE_LINKER_FLAGS="-static -static-libgcc -static-libstdc++")

# GoogleTest for Windows, from Debian's sources; made again when Debian's version changes.
gtest=$out/googletest
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
if [ "$(cat "$gtest/version" 2>/dev/null)" != "$gtest_version" ]; then
    echo "=== GoogleTest $gtest_version for Windows ==="
    rm -rf "$gtest"
    cmake -S /usr/src/googletest -B "$gtest/build" "${toolchain[@]}" "${launcher[@]}" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest/install" \
        >/dev/null
    cmake --build "$gtest/build" -j "$jobs"
    cmake --install "$gtest/build" >/dev/null
    echo "$gtest_version" >"$gtest/version"
fi

echo "=== serial tests for Windows ==="
cmake -S . -B "$out/tests" "${toolchain[@]}" "${static[@]}" -DCMAKE_BUILD_TYPE=Debug \
    -DQUILLON_SERIAL_ONLY=ON -DCMAKE_PREFIX_PATH="$gtest/install" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v wine)" >/dev/null
cmake --build "$out/tests" -j "$jobs" --target serial_tests

# The Linux side, built for this machine.
cmake -S . -B "$out/linux" -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SERIAL_ONLY=ON >/dev/null
cmake --build "$out/linux" -j "$jobs" --target pty_server

echo "=== serial tests under Wine ==="
# A private /tmp; the checkout is bound back in, in case it lies under /tmp itself.
exec bwrap --dev-bind / / --dev /dev --tmpfs /tmp --bind "$root" "$root" \
    --unshare-user --uid 65534 --gid 65534 --unshare-pid --unshare-net --unshare-ipc \
    --die-with-parent --chdir "$root" \
    "$root/scripts/test-windows-serial.sh" --in-sandbox "$@"
