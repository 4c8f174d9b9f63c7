#!/usr/bin/env bash
# shellcheck disable=SC2015  # "check && pass || fail": pass never fails
# The Debian package as a user meets it: builds it with scripts/package.sh, checks what is in it
# and what lintian says, installs it with apt-get, starts every program from PATH on Qt's
# offscreen platform and checks what it installed, then purges it again.
# The loaders' ports lead to paths that do not exist: no serial device is ever opened.
set -euo pipefail

# An upload whose text is right and whose only anomalies are frames that signsim itself read
# late (it says so: a busy machine), with the frame count they took away: the sender is not
# at fault there.
merged_only_while_signsim_was_late() {  # signsim's upload line
    local rest
    [[ "$1" == *'"text":"Привет"'* && "$1" == *'while the simulator was'* ]] || return 1
    rest=$(sed -E 's/"frame [0-9]+ holds [0-9]+ bytes: frames merged while the simulator was [0-9]+ ms late",?//g; s/"too few frames: [0-9]+ of 513",?//g; s/,\]/]/g' <<<"$1")
    [[ "$rest" == *'"anomalies":[]'* ]]
}
cd "$(dirname "$0")/.."

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

scripts/install-deps.sh lintian desktop-file-utils man-db file mosquitto mosquitto-clients

scripts/package.sh
deb=$(find dist -maxdepth 1 -name 'quillon_*_amd64.deb' -printf '%T@ %p\n' | sort -n | tail -n 1 | cut -d' ' -f2)
echo "=== checking $deb ==="

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

work=$(mktemp -d)
installed=no
children=()
cleanup() {
    for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
    if [ "$installed" = yes ]; then
        "${sudo_cmd[@]}" apt-get purge -y -qq quillon >/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Programs with a window have a desktop entry; quillon-send is checked when the package has it.
windows=(quillon-s quillon-d quillon-c digitsplit)
programs=("${windows[@]}" signsim)
# Not grep -q: it would leave before dpkg-deb has written everything, and pipefail would then
# count dpkg-deb's broken pipe as "not found".
dpkg-deb -c "$deb" | grep ' \./usr/bin/quillon-send$' >/dev/null && programs+=(quillon-send)
dpkg-deb -c "$deb" | grep ' \./usr/bin/quillon-agent$' >/dev/null && programs+=(quillon-agent)
unit=/usr/lib/systemd/system/quillon-agent@.service
sizes=(16 22 24 32 48 64 128 256)

# --- The package file --------------------------------------------------------------------
bad=$(dpkg-deb -c "$deb" | awk '
    $2 != "root/root" { print "owner " $2 ": " $6; next }
    $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "mode " $1 ": " $6; next }
    $1 ~ /^-/ && $6 ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x" { print "mode " $1 ": " $6; next }
    $1 ~ /^-/ && $6 !~ /^\.\/usr\/bin\// && $1 != "-rw-r--r--" { print "mode " $1 ": " $6 }')
[ -z "$bad" ] && pass "files owned by root:root, modes 755/644" || fail "file owners or modes: $bad"

# The agent's user is made by postinst; postrm has systemd forget the unit.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'preinst|postinst|prerm|postrm|config' |
    sed 's|^\./||' | sort | tr '\n' ' ' || true)
[ "$scripts" = "postinst postrm " ] && pass "maintainer scripts: postinst and postrm alone" ||
    fail "maintainer scripts: $scripts"

depends=$(dpkg-deb -f "$deb" Depends)
for d in console-setup-linux libqt6widgets6 libc6 libmosquitto1 libssl3 adduser; do
    [[ "$depends" == *"$d"* ]] && pass "depends on $d" || fail "Depends lacks $d: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = utils ] && pass "section utils" || fail "section is not utils"

lintian_out=$(lintian --tag-display-limit 0 "$deb" 2>&1 || true)
errors=$(grep '^E: ' <<<"$lintian_out" || true)
warnings=$(grep '^W: ' <<<"$lintian_out" || true)
[ -z "$errors" ] && pass "lintian reports no error" || fail "lintian errors:"$'\n'"$errors"
echo "lintian warnings: ${warnings:-none}"

# --- Installed ----------------------------------------------------------------------------
before=$(dpkg-query -W -f='${Status} ${Version}' quillon 2>/dev/null || true)
[[ "$before" == "install ok installed"* ]] &&
    echo "note: quillon ${before##* } was installed before the test; it is purged at the end"
installed=yes
"${sudo_cmd[@]}" apt-get install -y -qq "./$deb" >/dev/null
dpkg-query -W -f='${Status}' quillon | grep -q "install ok installed" &&
    pass "installed with apt-get" || fail "not installed"

for p in "${programs[@]}"; do
    [ "$(PATH=/usr/bin:/bin command -v "$p")" = "/usr/bin/$p" ] && pass "$p in PATH" ||
        fail "$p not in /usr/bin"
    page=$(man -w "$p" 2>/dev/null || true)
    if [ "$page" = "/usr/share/man/man1/$p.1.gz" ]; then
        warn=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
        [ -z "$warn" ] && pass "manual page $p(1)" || fail "manual page $p(1): $warn"
    else
        fail "no manual page for $p (man -w: ${page:-nothing})"
    fi
done

for p in "${windows[@]}"; do
    entry=/usr/share/applications/$p.desktop
    if [ ! -f "$entry" ]; then
        fail "no desktop entry $entry"
        continue
    fi
    out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ] &&
        pass "desktop-file-validate $p.desktop" || fail "desktop-file-validate $entry: $out"
    grep -qx "Exec=$p" "$entry" && grep -qx "Icon=quillon" "$entry" &&
        pass "$p.desktop starts $p with the program icon" || fail "$entry: Exec or Icon wrong"
done

for s in "${sizes[@]}"; do
    icon=/usr/share/icons/hicolor/${s}x${s}/apps/quillon.png
    file -b "$icon" 2>/dev/null | grep -q "^PNG image data, $s x $s," &&
        pass "icon ${s}x${s}" || fail "icon $icon missing or not $s x $s"
done

for f in copyright changelog.gz README.signsim.md THIRD-PARTY-NOTICES.txt examples/agent-example.conf; do
    [ -s "/usr/share/doc/quillon/$f" ] && pass "doc $f" || fail "no /usr/share/doc/quillon/$f"
done
grep -qx "License: Expat" /usr/share/doc/quillon/copyright &&
    grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
        /usr/share/doc/quillon/copyright && pass "copyright: machine-readable, MIT (Expat)" ||
    fail "copyright does not name the MIT licence in the machine-readable format"
[ -f /usr/share/consolefonts/FullCyrSlav-VGA8.psf.gz ] && pass "signsim's font installed" ||
    fail "signsim's font missing"

# --- The agent's service ------------------------------------------------------------------
if [ -f "$unit" ]; then
    out=$(systemd-analyze verify --man=no "$unit" 2>&1 | grep -v 'Failed to .* EnvironmentFile\|Cannot add dependency job' || true)
    [ -z "$out" ] && pass "systemd-analyze verify quillon-agent@.service" ||
        fail "systemd-analyze verify $unit: $out"
    grep -qx 'User=quillon-agent' "$unit" && grep -qx 'SupplementaryGroups=dialout' "$unit" &&
        grep -qx 'EnvironmentFile=/etc/quillon/agent-%i.conf' "$unit" &&
        pass "the unit runs as quillon-agent in dialout with /etc/quillon/agent-NAME.conf" ||
        fail "the unit's user, group or configuration file is not the agent's"
    for h in NoNewPrivileges=yes ProtectSystem=strict ProtectHome=yes PrivateTmp=yes 'DeviceAllow=char-ttyUSB rw'; do
        grep -qx "$h" "$unit" || fail "the unit lacks $h"
    done
    id -nG quillon-agent 2>/dev/null | tr ' ' '\n' | grep -qx dialout &&
        [ "$(getent passwd quillon-agent | cut -d: -f6)" = /nonexistent ] &&
        pass "user quillon-agent made, in group dialout, no home" ||
        fail "user quillon-agent: $(id quillon-agent 2>&1)"
    enabled=$(find /etc/systemd/system -name 'quillon-agent@*' 2>/dev/null || true)
    [ -z "$enabled" ] && pass "no agent enabled" || fail "enabled by the package: $enabled"
else
    fail "no $unit"
fi

# --- Running from PATH --------------------------------------------------------------------
mkdir -m 700 "$work/runtime"
run_env=(env -i HOME="$work" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$work/runtime"
    QT_QPA_PLATFORM=offscreen
    QUILLON_COM1="$work/no-such-port-1" QUILLON_COM2="$work/no-such-port-2")
cd "$work"

if "${run_env[@]}" signsim --help >help.txt 2>&1 && grep -q "^Usage: signsim" help.txt; then
    pass "signsim --help"
else
    fail "signsim --help: $(cat help.txt)"
fi

# A window program is alive a second after its start; then it is ended.
for p in "${windows[@]}"; do
    "${run_env[@]}" "$p" >"$p.log" 2>&1 &
    pid=$!
    children+=("$pid")
    sleep 1
    if kill -0 "$pid" 2>/dev/null; then
        pass "$p runs"
        kill -TERM "$pid"
    else
        fail "$p ended at once: $(cat "$p.log")"
    fi
    wait "$pid" 2>/dev/null || true
done

# Waits for signsim to write the path of its pseudo-terminal.
wait_for_path() {  # path file, pid
    for _ in $(seq 200); do
        [ -s "$1" ] && return 0
        kill -0 "$2" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

"${run_env[@]}" signsim --path-file sign.path >signsim.log 2>&1 &
pid=$!
children+=("$pid")
if wait_for_path sign.path "$pid" && [[ "$(cat sign.path)" == /dev/pts/* ]]; then
    pass "signsim window on its own pseudo-terminal $(cat sign.path)"
    kill -TERM "$pid"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] && [ ! -e sign.path ] && pass "signsim stops on SIGTERM" ||
        fail "signsim on SIGTERM: exit $status, path file left: $([ -e sign.path ] && echo yes || echo no)"
    grep -q "shows as a box" signsim.log && fail "signsim found no font: $(cat signsim.log)"
else
    fail "signsim wrote no pseudo-terminal path: $(cat signsim.log)"
fi

if [[ " ${programs[*]} " == *" quillon-send "* ]]; then
    "${run_env[@]}" signsim --jsonl --edition D --path-file send.path >send.jsonl 2>send.log &
    pid=$!
    children+=("$pid")
    if wait_for_path send.path "$pid"; then
        if printf 'AB' | "${run_env[@]}" quillon-send --edition D --port "$(cat send.path)"; then
            for _ in $(seq 300); do
                grep -q '"upload":1' send.jsonl && break
                sleep 0.1
            done
            grep -q '"upload":1,"edition":"D","length":2,"speed":null,"text":"AB","frames":513,"anomalies":\[\]' send.jsonl &&
                pass "quillon-send uploads to signsim" ||
                fail "quillon-send upload as signsim saw it: $(grep '"upload"' send.jsonl || echo none)"
        else
            fail "quillon-send failed"
        fi
    else
        fail "signsim --jsonl wrote no pseudo-terminal path: $(cat send.log)"
    fi
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
fi

# The agent from PATH against a broker on a free port of 127.0.0.1, a retained text, signsim as
# the sign: the text is on the sign after the agent starts and again after it restarts.
if [[ " ${programs[*]} " == *" quillon-agent "* ]]; then
    port=""
    for candidate in $(shuf -i 20000-60000 -n 20); do
        (: <"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null && continue
        printf 'listener %s 127.0.0.1\nallow_anonymous true\n' "$candidate" >broker.conf
        [ "$(id -u)" -eq 0 ] && echo "user root" >>broker.conf
        mosquitto -c broker.conf >broker.log 2>&1 &
        broker=$!
        children+=("$broker")
        for _ in $(seq 100); do
            (: <"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null && port=$candidate && break
            kill -0 "$broker" 2>/dev/null || break
            sleep 0.1
        done
        [ -n "$port" ] && break
    done
    "${run_env[@]}" signsim --jsonl --edition D --path-file agent.path >agent.jsonl 2>agent-sign.log &
    pid=$!
    children+=("$pid")
    if [ -n "$port" ] && wait_for_path agent.path "$pid"; then
        mosquitto_pub -h 127.0.0.1 -p "$port" -q 1 -r -t signs/test/text -m 'Привет' &&
            pass "retained text published" || fail "mosquitto_pub failed: $(cat broker.log)"
        for n in 1 2; do
            started=$(date +%s%N)
            "${run_env[@]}" quillon-agent --broker "mqtt://127.0.0.1:$port" --topic signs/test \
                --port "$(cat agent.path)" 2>>agent.log &
            agent=$!
            children+=("$agent")
            first=""
            for _ in $(seq 600); do
                if [ -z "$first" ] && [ "$(grep -c '^{"frame":1,' agent.jsonl)" -ge "$n" ]; then
                    first=$((($(date +%s%N) - started) / 1000000))
                fi
                [ "$(grep -c '^{"upload":' agent.jsonl)" -ge "$n" ] && break
                sleep 0.05
            done
            line=$(grep '^{"upload":' agent.jsonl | sed -n "${n}p")
            if [[ "$line" == *'"text":"Привет","frames":513,"anomalies":[]'* ]]; then
                pass "quillon-agent start $n: the retained text on the sign (first frame ${first:-?} ms after the start)"
            elif merged_only_while_signsim_was_late "$line"; then
                pass "quillon-agent start $n: the retained text on the sign; frames ran together only where signsim read late"
            else
                fail "quillon-agent start $n: the sign got ${line:-nothing}: $(cat agent.log)"
            fi
            kill -TERM "$agent"
            status=0
            wait "$agent" || status=$?
            [ "$status" -eq 0 ] && pass "quillon-agent stops with 0 on SIGTERM" ||
                fail "quillon-agent on SIGTERM: exit $status"
        done
        offline=$(timeout 10 mosquitto_sub -h 127.0.0.1 -p "$port" -t signs/test/status -C 1 || true)
        [[ "$offline" == '{"state":"offline",'* ]] && pass "status offline after the stop" ||
            fail "status after the stop: $offline"
    else
        fail "no broker or no sign for quillon-agent: $(cat broker.log agent-sign.log)"
    fi
    kill -TERM "$pid" "${broker:-}" 2>/dev/null || true
    wait "$pid" "${broker:-}" 2>/dev/null || true
fi
cd - >/dev/null

# --- Removed ------------------------------------------------------------------------------
"${sudo_cmd[@]}" apt-get purge -y -qq quillon >/dev/null
installed=no
dpkg-query -W -f='${Status}' quillon 2>/dev/null | grep -q "install ok installed" &&
    fail "still installed after purge"
left=$(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { sub(/^\./, "", $6); print $6 }' |
    while read -r f; do [ -e "$f" ] && echo "$f"; done || true)
[ -z "$left" ] && pass "purged: no file of the package left" || fail "left after purge: $left"
for p in "${programs[@]}"; do
    [ -e "/usr/bin/$p" ] && fail "/usr/bin/$p left after purge"
done

if [ "$failures" -eq 0 ]; then
    echo "=== package test passed ==="
else
    echo "=== package test: $failures failed ==="
    exit 1
fi
