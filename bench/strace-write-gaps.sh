#!/usr/bin/env bash
# Cross-check for upload_bench: runs it under strace and prints, per upload, the gaps between
# the serial writer's write() calls, i.e. when the loader handed each frame to the device,
# before the pseudo-terminal's own delivery to the reading side adds its delays.
# strace stops the program at every write() and open (seccomp filter), which delays the
# delivery of each frame and so worsens the arrival figures upload_bench prints alongside; the
# write times themselves are taken as each call starts.
#
# Usage: [UPLOAD_BENCH=path/to/upload_bench] bench/strace-write-gaps.sh [upload_bench options]
set -euo pipefail

bench="${UPLOAD_BENCH:-$(dirname "$0")/../build-bench/bench/upload_bench}"
trace="$(mktemp)"
trap 'rm -f "$trace"' EXIT

strace -f --seccomp-bpf -e trace=write,openat -e signal=none -ttt -o "$trace" "$bench" "$@"

python3 - "$trace" <<'PY'
import math, re, sys

# Each upload opens its pseudo-terminal; frames are 1 to 3 bytes, Qt's own wake-up writes 8.
port_open = re.compile(r'^\d+\s+\S+ openat\(.*"/dev/pts/')
frame_write = re.compile(r'^\d+\s+(\d+\.\d+) write\(\d+, "[^"]*", [1-3][ )]')
uploads, last = [], None
for line in open(sys.argv[1]):
    if port_open.match(line):
        uploads.append([])
        last = None
    m = frame_write.match(line)
    if m and uploads:
        t = float(m.group(1)) * 1000
        if last is not None:
            uploads[-1].append(t - last)
        last = t
for n, gaps in enumerate((u for u in uploads if u), 1):
    gaps.sort()
    p = lambda q: gaps[max(1, math.ceil(q * len(gaps))) - 1]
    print(f"upload {n}: {len(gaps) + 1} frame writes; gap between writes: min {gaps[0]:.2f}, "
          f"median {p(0.5):.2f}, p99 {p(0.99):.2f}, max {gaps[-1]:.2f} ms; "
          f"{sum(g < 20 for g in gaps)} under 20 ms, {sum(g > 32 for g in gaps)} over 32 ms")
PY
