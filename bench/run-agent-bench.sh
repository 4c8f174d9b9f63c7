#!/usr/bin/env bash
# Times quillon-agent with many signs (bench/agent_bench): one broker, one agent alone, then N
# agents at once, each with a stamped pseudo-terminal as its sign, one publish to each. Builds
# both in build-bench (RelWithDebInfo) first.
#
# Usage: bench/run-agent-bench.sh [--agents N] [--normal-reader]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j 2 --target agent_bench quillon-agent >&2
echo "== load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
"$build/bench/agent_bench" "$@" -- "$PWD/$build/agent/quillon-agent"
