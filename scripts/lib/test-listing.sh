# shellcheck shell=bash
# The check that a built suite lists its tests, sourced by the scripts that run suites.

loud() {
    echo "!!! $*" >&2
}

# A suite that lists no test would pass without testing anything. Refuses a suite whose listing
# fails (a test program that cannot list its tests in time stops ctest from running any), that
# lists no test, or one of whose test programs (test-executables.txt, written by the build) lists
# none. A cross build lists its tests through its emulator: call this where that may run.
check_listing() {  # name, build folder, ctest arguments
    local name=$1 dir=$2 ctest_args=${3:-} listing total program
    # shellcheck disable=SC2086
    if ! listing=$(ctest --test-dir "$dir" -N -V $ctest_args 2>&1); then
        printf '%s\n' "$listing" >&2
        loud "$name: ctest cannot list the tests; none of them would run"
        return 1
    fi
    total=$(sed -n 's/^Total Tests: *//p' <<<"$listing")
    if [ "${total:-0}" -eq 0 ]; then
        loud "$name: no tests were found"
        return 1
    fi
    if [ ! -s "$dir/test-executables.txt" ]; then
        loud "$name: the build did not write test-executables.txt"
        return 1
    fi
    while read -r program; do
        # The program follows "Test command:", or the emulator that runs it, in quotes.
        if ! awk -v program="$program" '$2 == "Test" && $3 == "command:" {
                                            for (i = 4; i <= 5; i++) {
                                                field = $i
                                                gsub(/"/, "", field)
                                                if (field == program) found = 1
                                            }
                                        }
                                        END { exit !found }' <<<"$listing"; then
            loud "$name: $program lists no tests"
            return 1
        fi
    done <"$dir/test-executables.txt"
    echo "$name: $total tests"
}
