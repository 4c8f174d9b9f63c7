#!/usr/bin/env bash
# Builds and runs every test: a plain build, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, the serial tests under ThreadSanitizer, the fuzz targets (clang)
# over their seed corpora, the serial component's and quillon-send's tests built for Windows
# under Wine (no Qt), the Windows programs and their tests under Wine when the Qt for Windows is
# built; then the package test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

status=0
results=()

# shellcheck source=lib/test-listing.sh
. scripts/lib/test-listing.sh

run_suite() {  # name, ctest arguments, cmake arguments...
    local name=$1 ctest_args=$2
    shift 2
    echo "=== $name ==="
    cmake -S . -B "build/$name" -DCMAKE_BUILD_TYPE=Debug "$@" >/dev/null
    cmake --build "build/$name" -j "$jobs"
    if ! check_listing "$name" "build/$name" "$ctest_args"; then
        status=1
        results+=("$name: NOT RUN")
        return
    fi
    # shellcheck disable=SC2086
    if ctest --test-dir "build/$name" --output-on-failure --no-tests=error -j "$jobs" $ctest_args; then
        results+=("$name: passed")
    else
        status=1
        results+=("$name: FAILED")
    fi
}

run_suite plain ""
run_suite asan-ubsan "" -DQUILLON_SANITIZE=address,undefined
# The serial component only (Qt is not instrumented): every test program here is labelled serial.
run_suite tsan "-L serial" -DQUILLON_SANITIZE=thread -DQUILLON_SERIAL_ONLY=ON
run_suite fuzz "" -DCMAKE_CXX_COMPILER=clang++ -DQUILLON_FUZZ=ON

run_script() {  # name, script
    echo "=== $1 ==="
    if "$2"; then
        results+=("$1: passed")
    else
        status=1
        results+=("$1: FAILED")
    fi
}

# The serial component and quillon-send.exe. Their tests are listed inside the sandbox only,
# where Wine may run: ctest there refuses a build that lists none.
run_script windows-serial scripts/test-windows-serial.sh
# The Windows programs and their tests need the Qt for Windows of build-qt-windows.sh, which
# takes about 30 minutes on two cores to build the first time: they run when it is there, and
# the results say plainly when not.
qt_windows=$(scripts/build-qt-windows.sh --print-path)
if [ -f "$qt_windows/.complete" ]; then
    run_script windows scripts/test-windows.sh
else
    echo "=== windows === skipped: no Qt for Windows in $qt_windows"
    results+=("windows: SKIPPED: no Qt for Windows in $qt_windows; scripts/build-qt-windows.sh builds it (about 30 minutes on two cores), then this suite runs")
fi
run_script package scripts/test-package.sh

echo "=== results ==="
printf '%s\n' "${results[@]}"
[ $status -eq 0 ] || loud "some suites failed or did not run"
exit $status
