#!/usr/bin/env bash
# Counts the frames that the virtual sign saw merged, while every core is kept busy: uploads from
# quillon-send into signsim's own pseudo-terminal, one after the other, signsim's JSON lines to a
# file. A merged character frame is put down to the sender (or the line) unless signsim marked it
# read late; a signsim without late marks puts every merge down to the sender. The busy
# processes and signsim are stopped however the script ends.
#
# Usage: [SIGNSIM=path] [QUILLON_SEND=path] bench/signsim-merges.sh [--uploads N] [--as-user NAME]
#          [--idle]
#   --uploads N     how many uploads (default 100; each takes about 15.7 s)
#   --as-user NAME  runs signsim as that user (the script runs as root), who may not raise its
#                   reading thread's priority
#   --idle          no busy processes
set -euo pipefail

here="$(dirname "$0")"
signsim="${SIGNSIM:-$here/../build-bench/signsim/signsim}"
sender="${QUILLON_SEND:-$here/../build-bench/send/quillon-send}"
uploads=100
as_user=""
load=1
while (($#)); do
    case "$1" in
    --uploads) uploads="$2" && shift 2 ;;
    --as-user) as_user="$2" && shift 2 ;;
    --idle) load=0 && shift ;;
    *) echo "signsim-merges.sh: unknown argument '$1'" >&2 && exit 2 ;;
    esac
done

# Edition S: the shortest upload (512 frames: 3 header frames, 509 character frames).
edition=S
header_frames=3
frame_total=512

dir="$(mktemp -d /tmp/signsim-merges-XXXXXX)"
load_pids=()
sign_pid=""

stop_all() {
    local pids=("${load_pids[@]}" ${sign_pid:+"$sign_pid"})
    if ((${#pids[@]})); then
        kill "${pids[@]}" 2>/dev/null || true
        wait "${pids[@]}" 2>/dev/null || true
    fi
    load_pids=()
    sign_pid=""
}
cleanup() {
    stop_all
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# CPU time on all cores, busy and all, from /proc/stat.
cpu_times() {
    awk '/^cpu / { busy = $2 + $3 + $4 + $7 + $8; all = busy + $5 + $6; print busy, all }' /proc/stat
}

# A 509-letter text: every character frame carries a letter.
text="$dir/text.txt"
letters=""
while ((${#letters} < 509)); do
    letters+="ABCDEFGHIJKLMNOPQRSTUVWXYZ"
done
printf '%s' "${letters:0:509}" >"$text"

if ((load)); then
    for ((i = 0; i < $(nproc); i++)); do
        sha256sum /dev/zero >/dev/null &
        load_pids+=("$!")
    done
    sleep 1 # let the load settle on every core
fi
read -r busy0 all0 < <(cpu_times)

run_as=()
if [[ -n "$as_user" ]]; then
    chmod 0777 "$dir" # signsim writes its path file there
    run_as=(setpriv --reuid="$(id -u "$as_user")" --regid="$(id -g "$as_user")" --clear-groups --)
fi
"${run_as[@]}" "$signsim" --jsonl --edition "$edition" --upload-pause-ms 300 \
    --path-file "$dir/path" >"$dir/lines" 2>"$dir/errors" &
sign_pid=$!
for ((waited = 0; waited < 100; waited++)); do
    [[ -s "$dir/path" ]] && break
    sleep 0.1
done
port="$(cat "$dir/path")"

start=$SECONDS
for ((n = 1; n <= uploads; n++)); do
    "$sender" --edition "$edition" --port "$port" "$text" >/dev/null
    # The next upload starts only once signsim has closed this one (300 ms of silence).
    for ((waited = 0; waited < 300; waited++)); do
        (($(grep -c '^{"upload":' "$dir/lines" || true) >= n)) && break
        sleep 0.1
    done
done
elapsed=$((SECONDS - start))
read -r busy1 all1 < <(cpu_times)
stop_all

echo "signsim: $signsim${as_user:+ (as $as_user)}"
sed 's/^/  stderr: /' "$dir/errors"
echo "$uploads uploads of edition $edition ($frame_total frames each) from quillon-send in ${elapsed} s;" \
    "$( ((load)) && echo "$(nproc) busy processes (sha256sum /dev/zero)" || echo "no load");" \
    "CPU busy, all cores: $(((busy1 - busy0) * 100 / (all1 - all0 > 0 ? all1 - all0 : 1))) %"
awk -v header="$header_frames" -v total="$frame_total" -v uploads="$uploads" '
    /^\{"frame":/ {
        match($0, /"frame":[0-9]+/)
        number = substr($0, RSTART + 8, RLENGTH - 8) + 0
        match($0, /"hex":"[0-9a-f]*"/)
        bytes = (RLENGTH - 8) / 2
        late = $0 ~ /"late":/
        marked += late
        # Header frames hold decimal text of several digits; only character frames hold one byte.
        if (number > header) {
            characters++
            if (bytes > 1) {
                if (late) simulator++
                else sender++
            }
        }
    }
    /^\{"upload":/ {
        reported++
        if ($0 !~ "\"frames\":" total ",") short++
    }
    END {
        merged = sender + simulator
        printf "uploads reported %d, with a frame count other than %d: %d\n", reported, total, short
        printf "character frames received %d (of %d sent); frames marked late %d\n",
            characters, uploads * (total - header), marked
        printf "merged character frames: %d (sender or line %d, simulator late %d)\n",
            merged, sender, simulator
        printf "per 100 uploads: %.1f (sender or line %.1f, simulator late %.1f)\n",
            merged * 100 / uploads, sender * 100 / uploads, simulator * 100 / uploads
    }' "$dir/lines"
