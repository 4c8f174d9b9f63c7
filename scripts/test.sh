#!/usr/bin/env bash
# Builds and runs every test: a plain build, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the serial tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

status=0
run_suite() {  # name, ctest arguments, cmake arguments...
    local name=$1 ctest_args=$2
    shift 2
    echo "=== $name ==="
    cmake -S . -B "build/$name" -DCMAKE_BUILD_TYPE=Debug "$@" >/dev/null
    cmake --build "build/$name" -j "$jobs"
    # shellcheck disable=SC2086
    ctest --test-dir "build/$name" --output-on-failure -j "$jobs" $ctest_args || status=1
}

run_suite plain ""
run_suite asan-ubsan "" -DQUILLON_SANITIZE=address,undefined
run_suite tsan "-L serial" -DQUILLON_SANITIZE=thread -DQUILLON_SERIAL_ONLY=ON
echo "=== package ==="
scripts/test-package.sh || status=1
exit $status
