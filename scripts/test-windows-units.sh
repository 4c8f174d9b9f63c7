#!/usr/bin/env bash
# Builds the tests that need no serial device for Windows with mingw-w64 and the Qt of
# build-qt-windows.sh (built first when missing: about 30 minutes on two cores;
# QUILLON_QT_WINDOWS names another), and runs them with ctest under Wine, on Qt's offscreen
# platform: the pure units, the layer's controls and files, the loader's window and file
# commands, digitsplit.
#
# Wine runs in the sandbox of scripts/lib/wine-sandbox.sh, with its prefix made afresh under
# build/windows-units/run and every COM port mapped to a path of its own: COM1 to a watched
# pseudo-terminal that no test may open, the others to nothing. The tests
# list themselves there, through Wine, when ctest starts; a build in which a test program lists
# no test is refused.
#
# Arguments go to ctest: scripts/test-windows-units.sh -R loader runs some tests only.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/windows-units
run=$out/run
jobs=$(nproc)
# shellcheck source=lib/wine-sandbox.sh
. "$root/scripts/lib/wine-sandbox.sh"
# shellcheck source=lib/test-listing.sh
. "$root/scripts/lib/test-listing.sh"

# COM1 leads to a pseudo-terminal that port_watch watches: no test may open it, not even on the
# way to refusing a file name that names it ("COM1:", "com1.txt").
in_sandbox() {
    wine_prefix_with_ports "$run"
    local opens=$run/com1-opens.log waited status=0
    : >"$opens"
    "$out/linux/tests/support/pty/port_watch" "$run/ports/COM1" "$opens" \
        >"$run/port-watch.log" 2>&1 </dev/null &
    local watcher=$!
    for ((waited = 0; waited < 100; waited++)); do
        [ -L "$run/ports/COM1" ] && break
        sleep 0.1
    done
    if [ ! -L "$run/ports/COM1" ]; then
        echo "port_watch did not start:" >&2
        cat "$run/port-watch.log" >&2
        exit 1
    fi

    check_listing windows-units "$out/tests"
    # Under Wine a test program that used Qt's precise timers (the multimedia timers of winmm)
    # now and then never finishes exiting after it printed its passed results, even when it
    # ends itself with TerminateProcess at once: Wine's process exit, not the test. Such a run
    # is timed out and given one more; a test that fails or hangs again still fails. (A program
    # that Wine did not start at all is started again by scripts/lib/wine-test-program.sh.)
    ctest --test-dir "$out/tests" --output-on-failure --no-tests=error -j "$jobs" \
        --repeat after-timeout:2 "$@" || status=$?

    kill "$watcher"
    wait "$watcher" || true
    if [ -s "$opens" ]; then
        echo "!!! the tests opened the port behind COM1:" >&2
        cat "$opens" >&2
        status=1
    fi
    return "$status"
}

if [ "${1:-}" = --in-sandbox ]; then
    shift
    in_sandbox "$@"
    exit
fi

# What the build and the run need, if any of it is missing.
packages=(
    cmake make ccache g++ qt6-base-dev qt6-base-dev-tools fonts-liberation2
    g++-mingw-w64-x86-64-posix googletest
    wine wine64 bubblewrap
)
"$root/scripts/install-deps.sh" "${packages[@]}"

# shellcheck source=lib/windows-build.sh
. "$root/scripts/lib/windows-build.sh"
windows_qt
windows_googletest "$out/googletest"

echo "=== unit tests for Windows ==="
windows_build_folder "$out/tests"
cmake -S . -B "$out/tests" "${windows_toolchain[@]}" "${windows_launcher[@]}" \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_PREFIX_PATH="$qt_windows;$windows_gtest" \
    -DQT_HOST_PATH=/usr "${windows_tests_under_wine[@]}" >/dev/null
targets=(stream_tests vclcore_tests vcl_tests vcl_file_tests loader_window_tests loader_file_tests
    digitsplit_tests)
cmake --build "$out/tests" -j "$jobs" --target "${targets[@]}"

# The Linux side: the watcher behind COM1, built for this machine.
cmake -S . -B "$out/linux" -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SERIAL_ONLY=ON >/dev/null
cmake --build "$out/linux" -j "$jobs" --target port_watch

# The Qt DLLs and the compiler's runtime they load (libstdc++, libgcc, winpthread) are found
# through Wine's search path, not copied beside each test program; Qt finds its plugins (the
# offscreen platform) from its own DLL's place. Paths of this machine are on Wine's drive Z:.
windows_path() {
    local path=$1
    printf 'Z:%s' "${path//\//\\}"
}
triplet=x86_64-w64-mingw32
WINEPATH="$(windows_path "$qt_windows/bin");$(windows_path "/usr/$triplet/lib")"
WINEPATH+=";$(windows_path "$(dirname "$("$triplet-g++-posix" -print-file-name=libstdc++-6.dll)")")"
# Variables named QT_* do not reach Windows programs; WINEQT_* reach them as QT_*. The test
# programs choose the offscreen platform themselves; it reads its fonts from one folder.
WINEQT_QPA_FONTDIR=$(windows_path /usr/share/fonts/truetype/liberation2)
export WINEPATH WINEQT_QPA_FONTDIR WINEQT_FORCE_STDERR_LOGGING=1

echo "=== unit tests under Wine ==="
wine_sandbox "$root" "$root/scripts/test-windows-units.sh" --in-sandbox "$@"
