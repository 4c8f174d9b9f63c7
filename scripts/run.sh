#!/usr/bin/env bash
# Installs what is missing, builds, and starts a program: the loader in edition D unless another
# is named (s, d, c), or digitsplit. Without QUILLON_COM1 the loader's COM1 is a sign simulator
# on a pseudo-terminal, opened beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

program=${1:-d}
case "$program" in
    s | d | c | S | D | C) edition=${program^^} target=quillon-${program,,} ;;
    digitsplit) edition="" target=digitsplit ;;
    *)
        echo "usage: $0 [s|d|c|digitsplit]" >&2
        exit 2
        ;;
esac

build=build/app
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ "$target" = digitsplit ]; then
    cmake --build "$build" -j "$(nproc)" --target digitsplit
    exec "$build/digitsplit/digitsplit"
fi
cmake --build "$build" -j "$(nproc)" --target "$target" signsim

if [ -z "${QUILLON_COM1:-}" ]; then
    path_file=$(mktemp)
    "$build/signsim/signsim" --edition "$edition" --path-file "$path_file" &
    simulator=$!
    trap 'kill "$simulator" 2>/dev/null; rm -f "$path_file"' EXIT
    for _ in $(seq 100); do
        [ -s "$path_file" ] && break
        sleep 0.05
    done
    QUILLON_COM1=$(cat "$path_file")
    export QUILLON_COM1
    echo "COM1 is the sign simulator at $QUILLON_COM1"
fi
"$build/loader/$target"
