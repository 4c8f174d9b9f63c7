# shellcheck shell=bash
# Wine for the project's tests, sourced by the scripts that run Windows programs. Every Wine
# step runs inside a bubblewrap sandbox whose /dev has no serial device, in a user namespace
# (no privileges over the machine), with its own network (loopback only), /tmp and process
# tree. Each run makes its own prefix, with COM1 to COM32 mapped in its registry to paths of
# the run's own: a fresh prefix would map COM1 to the machine's first serial port.

wine_first_port=1
wine_last_port=32

# Runs the command inside the sandbox, from the checkout. The checkout is bound back in after
# the private /tmp, in case it lies under /tmp itself.
wine_sandbox() {  # root, command...
    local root=$1
    shift
    bwrap --dev-bind / / --dev /dev --tmpfs /tmp --bind "$root" "$root" \
        --unshare-user --uid 65534 --gid 65534 --unshare-pid --unshare-net --unshare-ipc \
        --die-with-parent --chdir "$root" "$@"
}

# Inside the sandbox: makes a prefix in run/wine with COMn mapped to run/ports/COMn (missing
# until a test puts a pseudo-terminal there), starts its server and checks every
# dosdevices/comN link before anything runs. Leaves WINEPREFIX exported and stops the server
# when the shell exits.
wine_prefix_with_ports() {  # run folder
    local run=$1 device n link expected links=0
    # A failing set-up step would otherwise end the run without a word.
    trap 'echo "!!! Wine set-up failed at line $LINENO (status $?); see $run/wineboot.log" >&2' ERR
    export WINEPREFIX=$run/wine WINEARCH=win64 WINEDEBUG=-all
    # No Mono and no Gecko: nothing here needs them, and the sandbox could not fetch them.
    export WINEDLLOVERRIDES="mscoree,mshtml="

    for device in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*; do
        if [ -e "$device" ]; then
            echo "The sandbox shows the serial device $device: refusing to run Wine." >&2
            exit 1
        fi
    done

    rm -rf "$run"
    mkdir -p "$run/ports"
    wineboot -i >"$run/wineboot.log" 2>&1 </dev/null
    wineserver -w

    {
        printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\n'
        for ((n = wine_first_port; n <= wine_last_port; n++)); do
            printf '"COM%d"="%s/ports/COM%d"\n' "$n" "$run" "$n"
        done
    } >"$run/ports.reg"
    wine regedit /S "$run/ports.reg" >>"$run/wineboot.log" 2>&1 </dev/null
    # The mount manager reads the mapping when the server starts: restart it, detached from our
    # output (Wine's background processes would keep a caller's pipe open), and stop it at the
    # end.
    wineserver -k || true
    wineserver -w
    wineserver -p >/dev/null 2>&1 </dev/null
    wine cmd /c exit >/dev/null 2>&1 </dev/null
    trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

    for ((n = wine_first_port; n <= wine_last_port; n++)); do
        expected=$run/ports/COM$n
        link=$(readlink "$WINEPREFIX/dosdevices/com$n" || true)
        if [ "$link" != "$expected" ]; then
            echo "dosdevices/com$n leads to '$link', not to $expected: refusing to run." >&2
            exit 1
        fi
    done
    for link in "$WINEPREFIX"/dosdevices/com*; do
        [[ $(basename "$link") =~ ^com[0-9]+$ ]] && links=$((links + 1))
    done
    if [ "$links" -ne $((wine_last_port - wine_first_port + 1)) ]; then
        echo "dosdevices has $links COM ports, not only the $wine_last_port mapped: refusing to run." >&2
        ls -l "$WINEPREFIX/dosdevices" >&2
        exit 1
    fi
    trap - ERR
}
