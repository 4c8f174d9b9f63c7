#!/usr/bin/env bash
# ctest's way to run a Windows test program under Wine (CMAKE_CROSSCOMPILING_EMULATOR of the
# Windows suites): wine-test-program.sh PROGRAM ARGUMENTS...
#
# Now and then, on a busy machine, Wine fails to start a program at all: the run ends within a
# few hundredths of a second, where a start alone takes about a third of one, and not a line of
# the program's output came. A test program always writes to its standard output first (its
# listing, or the test framework's banner), so a run that wrote nothing there did not run the
# program: it is started again, at most twice, with a line that says so. What a run that wrote
# anything ends with stands, and a program that never writes anything fails.
set -uo pipefail

attempts=3
output=$(mktemp)
trap 'rm -f "$output"' EXIT

for ((attempt = 1; ; attempt++)); do
    wine "$@" | tee "$output"
    status=${PIPESTATUS[0]}
    if [ -s "$output" ]; then
        exit "$status"
    fi
    echo "wine-test-program: $1 wrote nothing and ended with status $status" \
        "(attempt $attempt of $attempts)" >&2
    if [ "$attempt" -ge "$attempts" ]; then
        # Nothing ran, whatever Wine's status said.
        [ "$status" -ne 0 ] || status=1
        exit "$status"
    fi
done
