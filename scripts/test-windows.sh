#!/usr/bin/env bash
# Runs quillon-s.exe, quillon-d.exe, quillon-c.exe and digitsplit.exe under Wine in real windows
# on a private Xvfb display and checks them from outside, as a user would: the window's title
# and size, "Load text" pressed by its place in the window sending exactly the editor's frame
# stream to a pseudo-terminal behind COM1 (twice), the error box of a COM number with no port,
# and digitsplit's split of a typed number. Screenshots go to build/windows/screenshots.
#
# Builds what it needs first: dist/windows by build-windows.sh (QUILLON_QT_WINDOWS names the Qt
# for Windows, else the cache of build-qt-windows.sh is used or built), and for this machine
# signsim, the virtual sign, and layout-table, which prints the places of the controls to click
# from the programs' own layout tables. Wine runs in the sandbox of lib/wine-sandbox.sh with
# COM1 to COM32 mapped to build/windows/run/ports; COM1 leads to signsim's pseudo-terminal
# before a loader starts. Prints a PASS or FAIL line per check and exits with 1 when any check failed.
#
# Arguments name the programs to test (quillon-d quillon-s quillon-c digitsplit); without any,
# every program is tested and then scripts/test-windows-units.sh runs the Windows builds of the
# unit and window tests.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/windows
run=$out/run
shots=$out/screenshots
dist=$root/dist/windows
signsim=$out/linux/signsim/signsim
layout_table=$out/linux/scripts/layout-table/layout-table
glyphs=$root/scripts/lib/label-glyphs.py
# shellcheck source=lib/wine-sandbox.sh
. "$root/scripts/lib/wine-sandbox.sh"

# Every wait is bounded; Wine's first start in a fresh prefix is slow on a busy machine.
start_timeout=120
event_timeout=60

failures=0

pass() { echo "PASS  $*"; }
fail() {
    echo "FAIL  $*"
    failures=$((failures + 1))
}
# Passes when the command succeeds.
check() {  # what, command...
    local what=$1
    shift
    if "$@"; then
        pass "$what"
    else
        fail "$what"
    fi
}
# Passes when the actual value equals the expected one.
check_equal() {  # what, actual, expected
    if [ "$2" = "$3" ]; then
        pass "$1: '$2'"
    else
        fail "$1: '$2', expected '$3'"
    fi
}

# Runs the command every 0.1 s until it succeeds or the seconds are over; prints its output
# once it succeeds.
wait_for_output() {  # seconds, command...
    local tries=$(($1 * 10)) result
    shift
    until result=$("$@" 2>/dev/null); do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
    echo "$result"
}

wait_for() {  # seconds, command...
    wait_for_output "$@" >/dev/null
}

# --- X side -----------------------------------------------------------------------------------

start_display() {
    # The sandbox's /tmp is its own, so any display number is free.
    mkdir -p "$out"
    Xvfb :77 -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
    export DISPLAY=:77
    if ! wait_for 30 xdpyinfo; then
        echo "Xvfb did not start; see $out/xvfb.log" >&2
        exit 1
    fi
}

# The id of the visible window whose whole title matches the pattern, if exactly one has it.
window_titled() {  # extended regular expression
    local ids
    ids=$(xdotool search --onlyvisible --name "^($1)\$" 2>/dev/null) || return 1
    [ "$(wc -l <<<"$ids")" -eq 1 ] && echo "$ids"
}

# A visible window of the program other than the given one (a message box or dialog).
other_window() {  # program window class, window id not meant
    local id
    for id in $(xdotool search --onlyvisible --class "$1" 2>/dev/null); do
        [ "$id" != "$2" ] && echo "$id" && return 0
    done
    return 1
}

window_gone() {  # window id
    ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable
}

# Sets x y width height: the window's client area on the screen. Under Wine the X window is
# the Windows client area; the frame would be the window manager's, and none runs here.
client_geometry() {  # window id
    local info
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    width=$(sed -n 's/.*Width: *//p' <<<"$info")
    height=$(sed -n 's/.*Height: *//p' <<<"$info")
}

click_at() {  # screen x, screen y
    xdotool mousemove "$1" "$2" click 1
}

# Clicks the middle of a control: its place in a client area whose top left is on the screen at
# x, y.
click_control() {  # x, y, left, top, width, height
    click_at $(($1 + $3 + $5 / 2)) $(($2 + $4 + $6 / 2))
}

# The places of the controls the checks click and look at, from the programs' own layout
# tables: layout-table prints them as assignments of loader_* and digitsplit_* (a place as left
# top width height, a label's as left top, in the client area under the menu bar).
read_layout() {
    local table
    table=$("$layout_table")
    declare -g loader_client_width
    declare -gA loader_client_height loader_com_edit
    declare -ga loader_load_button loader_editor loader_clock_panel digitsplit_client \
        digitsplit_number_edit digitsplit_split_button digitsplit_labels
    eval "$table"
}

# Saves the area of the screen, which is what the user sees there.
screenshot() {  # file, x, y, width, height
    import -window root -crop "$4x$5+$2+$3" +repage "$1"
}

# How much ink (dark pixels) an area holds: a label that shows text has some.
has_ink() {  # x, y, width, height
    local dark
    import -window root "$run/screen.png"
    dark=$(convert "$run/screen.png" -crop "$3x$4+$1+$2" +repage -colorspace gray \
        -threshold 50% -negate -format '%[fx:mean*w*h]' info:)
    [ "${dark%.*}" -gt 0 ]
}

# Pastes the text with Ctrl+V through the X clipboard, which Wine hands to the program.
paste_text() {  # text
    printf '%s' "$1" | xclip -selection clipboard -i
    xdotool key ctrl+v
}

# The text of the message box under the pointer's focus, as Qt's message box copies it with
# Ctrl+C (title, text and buttons between dashed lines); Wine hands the clipboard to X.
copy_message_box() {
    xclip -selection clipboard -i </dev/null
    xdotool key ctrl+c
    wait_for 10 clipboard_has_text && xclip -o -selection clipboard | tr -d '\r'
}
clipboard_has_text() {
    [ -n "$(xclip -o -selection clipboard 2>/dev/null)" ]
}
# The n-th part between the dashed lines of a copied message box: 1 the title, 2 the text.
message_box_part() {  # copied text, n
    awk -v n="$2" '/^-+$/ { part++; next } part == n' <<<"$1"
}

# Checks a message box of the program: its title, its text (read by Ctrl+C), then closes it
# with Enter and checks that it went away while the main window stayed.
check_message_box() {  # name, program window class, main window id, title, text
    # The box's own geometry must not replace the window's, which the caller goes on using.
    local name=$1 class=$2 main=$3 box copied x y width height
    if ! box=$(wait_for_output "$event_timeout" other_window "$class" "$main"); then
        fail "$name: no message box within $event_timeout s"
        return
    fi
    client_geometry "$box"
    screenshot "$shots/$name-box.png" "$x" "$y" "$width" "$height"
    copied=$(copy_message_box) || true
    check_equal "$name: message box title" "$(message_box_part "$copied" 1)" "$4"
    check_equal "$name: message box text" "$(message_box_part "$copied" 2)" "$5"
    xdotool key Return
    if wait_for "$event_timeout" window_gone "$box" && ! window_gone "$main"; then
        pass "$name: Enter closes the box, the window stays"
    else
        fail "$name: the box did not close, or the window went with it"
    fi
}

# Starts the Windows program from dist/windows; sets program_pid.
start_program() {  # exe name
    (cd "$dist" && exec wine "./$1" >"$run/${1%.exe}.log" 2>&1 </dev/null) &
    program_pid=$!
}

stop_program() {
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
}

# --- the frame stream -------------------------------------------------------------------------

# The bytes as lower-case hex, two digits each, one line.
hex_of() {
    od -An -v -tx1 | tr -d ' \n'
}

# The frames an upload of the text must bring, one per line in hex, written out from the frame
# layout: edition S first count (up to 255), second count, speed; D and C "0", hundreds, tens,
# units; then 509 frames of one character each, the text padded with blanks.
expected_frames() {  # edition, speed, file with the text's bytes
    local edition=$1 speed=$2 length i text
    length=$(stat -c %s "$3")
    if [ "$edition" = S ]; then
        printf '%d' $((length > 255 ? 255 : length)) | hex_of && echo
        printf '%d' $((length > 255 ? length - 255 : 0)) | hex_of && echo
        printf '%d' "$speed" | hex_of && echo
    else
        printf 0 | hex_of && echo
        printf '%d' $((length / 100)) | hex_of && echo
        printf '%d' $((length % 100 / 10)) | hex_of && echo
        printf '%d' $((length % 10)) | hex_of && echo
    fi
    text=$(hex_of <"$3")
    for ((i = 0; i < 509; i++)); do
        if ((i < length)); then echo "${text:i*2:2}"; else echo 20; fi
    done
}

# The frames signsim received in the upload, one per line in hex: the frame lines since the
# previous upload line.
received_frames() {  # jsonl file, upload number
    jq -r --argjson n "$2" 'select(.frame or .upload) | [.frame, .hex, .upload] | @tsv' "$1" |
        awk -F'\t' -v n="$2" '$3 != "" { done++; next } done == n - 1 { print $2 }'
}

upload_count() {  # jsonl file
    jq -s '[.[] | select(.upload)] | length' "$1" 2>/dev/null || echo 0
}
has_uploads() {  # jsonl file, count
    [ "$(upload_count "$1")" -ge "$2" ]
}

# Compares the upload's frames with the expected stream, frame by frame, and signsim's
# decode of it (announced length, text, no anomaly).
check_upload() {  # name, jsonl, upload number, edition, speed, text file
    local name=$1 jsonl=$2 n=$3 expected received decoded
    if ! wait_for "$event_timeout" has_uploads "$jsonl" "$n"; then
        fail "$name: upload $n did not reach the sign within $event_timeout s"
        return
    fi
    expected=$(expected_frames "$4" "$5" "$6")
    received=$(received_frames "$jsonl" "$n")
    decoded=$(jq -c --argjson n "$n" 'select(.upload == $n) | [.frames, .anomalies]' "$jsonl")
    if [ "$received" = "$expected" ]; then
        pass "$name: upload $n: all $(wc -l <<<"$received") frames byte-exact, each separate, in order"
        check_equal "$name: upload $n as signsim decodes it [frames, anomalies]" "$decoded" \
            "[$(wc -l <<<"$expected"),[]]"
    elif merged_only_while_the_sign_was_late "$jsonl" "$n" "$received" "$expected"; then
        # The bytes are exact; frames ran together only where signsim itself read late (a busy
        # machine), which says nothing against the sender.
        pass "$name: upload $n: every byte exact, in order; frames merged only while signsim was late: $decoded"
    else
        fail "$name: upload $n differs from the expected frames (received < > expected):"
        diff <(nl <<<"$received") <(nl <<<"$expected") | head -10 || true
        fail "$name: upload $n as signsim decodes it [frames, anomalies]: '$decoded'"
    fi
}

# Whether the received frames are the expected bytes, with frames run together only where
# signsim marked its own reading late.
merged_only_while_the_sign_was_late() {  # jsonl file, upload number, received, expected
    [ "$(tr -d '\n' <<<"$3")" = "$(tr -d '\n' <<<"$4")" ] || return 1
    local unmarked
    unmarked=$(jq -r 'select(.frame or .upload) | [(.hex // ""), (.late // ""), (.upload // "")] | @tsv' "$1" |
        awk -F'\t' -v n="$2" -v widest="$(awk '{ print length }' <<<"$4" | sort -n | tail -1)" '
            $3 != "" { done++; next }
            done == n - 1 && length($1) > widest && $2 == "" { bad++ }
            END { print bad + 0 }')
    [ "$unmarked" -eq 0 ]
}

# --- the loaders ------------------------------------------------------------------------------

# The places come from read_layout: loader_client_width and loader_client_height[edition], the
# client area under the menu bar; loader_load_button ("Load text"), loader_editor,
# loader_com_edit[edition] (the COM edit field) and loader_clock_panel (the clock's frame).

# The sample text the editor starts with, and what the test types after it.
sample_text=$'LUMETRA 8x48: бегущая строка\r\n'
# Cyrillic goes in through the clipboard: xdotool types a character that has no key on the
# keyboard by remapping a spare key, which Wine does not see again for the next one (every
# such letter arrives as the first).
typed_ascii='Wine typed: '
pasted_text='Привет!'
unmapped_com=33

# Waits for the clock to show its first time (a second after start): the window is up and its
# message loop runs, so clicks from now on reach it.
wait_for_clock() {
    local -a clock=("${loader_clock_panel[@]}")
    wait_for "$event_timeout" has_ink $((x + clock[0] + 2)) $((top + clock[1] + 2)) \
        $((clock[2] - 4)) $((clock[3] - 4))
}

# The text as the sign must receive it: Windows-1251 bytes.
text_file() {  # file, text
    printf '%s' "$2" | iconv -f UTF-8 -t CP1251 >"$1"
}

test_loader() {  # edition letter, in either case
    local edition=${1^^} e jsonl sign_pid main menu
    e=${edition,,}
    local name=quillon-$e
    jsonl=$run/signsim-$e.jsonl

    # The virtual sign first, and COM1 to its pseudo-terminal before the loader starts.
    rm -f "$run/ports/COM1" "$run/signsim-$e.path"
    "$signsim" --jsonl --edition "$edition" --path-file "$run/signsim-$e.path" \
        >"$jsonl" 2>"$run/signsim-$e.log" &
    sign_pid=$!
    if ! wait_for 30 test -s "$run/signsim-$e.path"; then
        fail "$name: signsim made no pseudo-terminal; see $run/signsim-$e.log"
        kill "$sign_pid" || true
        return
    fi
    ln -s "$(head -n 1 "$run/signsim-$e.path")" "$run/ports/COM1"
    if [[ $(readlink "$run/ports/COM1") != /dev/pts/* ]]; then
        fail "$name: ports/COM1 leads to '$(readlink "$run/ports/COM1")', not to a pseudo-terminal"
        kill "$sign_pid" || true
        return
    fi

    start_program "$name.exe"
    if ! main=$(wait_for_output "$start_timeout" window_titled " LUMETRA 8x48"); then
        fail "$name: no window titled ' LUMETRA 8x48' within $start_timeout s"
        stop_program
        kill "$sign_pid" || true
        return
    fi
    pass "$name: window titled ' LUMETRA 8x48'"
    client_geometry "$main"
    # The menu bar is Qt's own, inside the client area; the designed client area lies under it.
    local designed=${loader_client_width}x${loader_client_height[$edition]}
    menu=$((height - loader_client_height[$edition]))
    top=$((y + menu))
    if [ "$width" -eq "$loader_client_width" ] && [ "$menu" -ge 15 ] && [ "$menu" -le 30 ]; then
        pass "$name: client area ${width}x$height at $x,$y: $designed under a menu bar of $menu"
    else
        fail "$name: client area ${width}x$height, expected $designed under a menu bar of 15 to 30"
    fi
    if ! wait_for_clock; then
        fail "$name: the clock shows no time within $event_timeout s"
    fi
    screenshot "$shots/$name.png" "$x" "$y" "$width" "$height"

    # Upload 1: the editor's text as the program starts.
    text_file "$run/text-$e-1" "$sample_text"
    click_control "$x" "$top" "${loader_load_button[@]}"
    check_upload "$name" "$jsonl" 1 "$edition" 1 "$run/text-$e-1"

    # Upload 2: a line typed at the end of the text.
    click_control "$x" "$top" "${loader_editor[@]}"
    xdotool key ctrl+End
    xdotool type --delay 20 "$typed_ascii"
    paste_text "$pasted_text"
    text_file "$run/text-$e-2" "$sample_text$typed_ascii$pasted_text"
    screenshot "$shots/$name-typed.png" "$x" "$y" "$width" "$height"
    click_control "$x" "$top" "${loader_load_button[@]}"
    check_upload "$name" "$jsonl" 2 "$edition" 1 "$run/text-$e-2"

    check_preview "$name" "$main"

    # A COM number with no port: the error box. The field is emptied key by key, since Ctrl+A
    # belongs to the menu (About).
    read -r -a place <<<"${loader_com_edit[$edition]}"
    click_control "$x" "$top" "${place[@]}"
    xdotool key End BackSpace BackSpace BackSpace BackSpace
    xdotool type "$unmapped_com"
    click_control "$x" "$top" "${loader_load_button[@]}"
    check_message_box "$name" "$name.exe" "$main" "$name" \
        "Specified device not found (\\\\.\\COM$unmapped_com)."
    # The window still answers: Ctrl+A opens the About box.
    xdotool key ctrl+a
    local about
    if about=$(wait_for_output "$event_timeout" window_titled About); then
        pass "$name: the window answers after the error (About opens)"
        xdotool key Return
        wait_for "$event_timeout" window_gone "$about" || fail "$name: the About box stays open"
    else
        fail "$name: no About box after the error"
    fi
    if [ "$(upload_count "$jsonl")" -eq 2 ]; then
        pass "$name: nothing more reached the sign"
    else
        fail "$name: $(upload_count "$jsonl") uploads reached the sign, expected 2"
    fi

    stop_program
    kill "$sign_pid" || true
    wait "$sign_pid" || true
}

# How many pixels of an area of the screen have the preview's lit-dot colour.
lit_pixels() {  # x, y, width, height
    import -window root "$run/screen.png"
    convert "$run/screen.png" -crop "$3x$4+$1+$2" +repage -fill black -fuzz 6% +opaque '#ff7018' \
        -fill white -opaque '#ff7018' -colorspace gray -format '%[fx:round(mean*w*h)]' info:
}

# F2 opens the sign preview beside the main window: its dots light up as the text runs in (the
# preview found its font beside the program: without one every letter would show as a box, and
# the status line would say so), and Esc closes it.
check_preview() {  # program name, main window id
    local name=$1 main=$2 preview mx my mw mh lit
    mx=$x my=$y mw=$width mh=$height
    xdotool key F2
    if ! preview=$(wait_for_output "$event_timeout" window_titled "Sign preview"); then
        fail "$name: F2 opened no window titled 'Sign preview'"
        return
    fi
    client_geometry "$preview"
    if [ $((x + width)) -le "$mx" ] || [ "$x" -ge $((mx + mw)) ] ||
        [ $((y + height)) -le "$my" ] || [ "$y" -ge $((my + mh)) ]; then
        pass "$name: the sign preview opens beside the main window, at $x,$y ${width}x$height"
    else
        fail "$name: the sign preview at $x,$y ${width}x$height lies over the main window"
    fi
    # The text enters at the right edge: a second later some of its dots are lit.
    sleep 2
    screenshot "$shots/$name-preview.png" "$x" "$y" "$width" "$height"
    lit=$(lit_pixels "$x" "$y" "$width" "$height")
    if [ "${lit:-0}" -gt 200 ]; then
        pass "$name: the sign preview lights its dots ($lit pixels)"
    else
        fail "$name: the sign preview lights no dots; see $shots/$name-preview.png"
    fi
    xdotool key Escape
    wait_for "$event_timeout" window_gone "$preview" || fail "$name: Esc leaves the sign preview open"
    x=$mx y=$my width=$mw height=$mh
}

# --- digitsplit -------------------------------------------------------------------------------

# The places come from read_layout: digitsplit_client (the client area's width and height),
# digitsplit_number_edit, digitsplit_split_button and digitsplit_labels (the hundreds, tens and
# units labels). A label's text is read in an area of 89x20 at its place.

label_crop() {  # screenshot, label index 0..2, file
    local -a label
    read -r -a label <<<"${digitsplit_labels[$2]}"
    convert "$1" -crop "89x20+$((x + label[0]))+$((y + label[1]))" +repage -colorspace gray "$3"
}

labels_changed() {  # screenshot before
    local now=$run/digitsplit-now.png
    import -window root "$now"
    ! cmp -s <(label_crop "$1" 0 pgm:- && label_crop "$1" 2 pgm:-) \
        <(label_crop "$now" 0 pgm:- && label_crop "$now" 2 pgm:-)
}

# Types the number, presses Button1 and reads the three labels as one of the digits 1, 2 and 3
# whose glyphs the labels showed at start ("Label1" to "Label3").
check_split() {  # typed, expected digits (three)
    local before=$run/digitsplit-before.png read_digits="" i digit
    import -window root "$before"
    click_control "$x" "$y" "${digitsplit_number_edit[@]}"
    xdotool key ctrl+a
    xdotool type -- "$1"
    click_control "$x" "$y" "${digitsplit_split_button[@]}"
    if ! wait_for "$event_timeout" labels_changed "$before"; then
        fail "digitsplit: the labels did not change after '$1'"
        return
    fi
    import -window root "$run/digitsplit-after.png"
    for i in 0 1 2; do
        label_crop "$run/digitsplit-after.png" "$i" "$run/glyphs/label$i.pgm"
        digit=$(python3 "$glyphs" read "$run/glyphs/label$i.pgm" 1 2 3) || digit="($digit)"
        read_digits+=$digit
    done
    check_equal "digitsplit: '$1' split into hundreds, tens and units" "$read_digits" "$2"
}

test_digitsplit() {
    local main i units
    start_program digitsplit.exe
    if ! main=$(wait_for_output "$start_timeout" window_titled Form1); then
        fail "digitsplit: no window titled 'Form1' within $start_timeout s"
        stop_program
        return
    fi
    pass "digitsplit: window titled 'Form1'"
    client_geometry "$main"
    check_equal "digitsplit: client area" "${width}x$height" \
        "${digitsplit_client[0]}x${digitsplit_client[1]}"
    read -r -a units <<<"${digitsplit_labels[2]}"
    if ! wait_for "$event_timeout" has_ink $((x + units[0])) $((y + units[1])) 89 20; then
        fail "digitsplit: the units label shows nothing within $event_timeout s"
    fi
    screenshot "$shots/digitsplit.png" "$x" "$y" "$width" "$height"

    # The digits' glyphs as the labels draw them: the last of "Label1", "Label2", "Label3".
    mkdir -p "$run/glyphs"
    import -window root "$run/digitsplit-start.png"
    for i in 0 1 2; do
        label_crop "$run/digitsplit-start.png" "$i" "$run/glyphs/start$i.pgm"
        python3 "$glyphs" reference "$run/glyphs/start$i.pgm" $((i + 1)) >/dev/null ||
            fail "digitsplit: no glyph in Label$((i + 1)) at start"
    done

    # The field's first text is no number: the error box, and the labels stay.
    click_control "$x" "$y" "${digitsplit_split_button[@]}"
    check_message_box digitsplit digitsplit.exe "$main" digitsplit \
        "'Edit1' is not a valid integer value."

    check_split 321 321
    # shellcheck disable=SC2016 # hexadecimal 213 as typed, not a variable
    check_split '$D5' 213
    screenshot "$shots/digitsplit-split.png" "$x" "$y" "$width" "$height"
    stop_program
}

# --- the installer ----------------------------------------------------------------------------

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon'

# A value of the uninstall key, or nothing.
uninstall_value() {  # name
    wine reg query "$uninstall_key" /v "$1" 2>/dev/null </dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

uninstall_key_gone() {
    [ -z "$(uninstall_value DisplayName)" ]
}

# The Windows folder (%LOCALAPPDATA%, %APPDATA%) as a path of this machine.
windows_folder() {  # variable name
    winepath -u "$(wine cmd /c echo "%$1%" </dev/null 2>/dev/null | tr -d '\r')" 2>/dev/null
}

# Runs a setup program or uninstaller silently and waits until Wine has no process of it left.
run_silently() {  # program, arguments...
    wine "$@" /S >>"$run/installer.log" 2>&1 </dev/null || true
    # The brackets keep the pattern from finding this very command line.
    wait_for "$event_timeout" bash -c '! pgrep -f "[u]ninstall\.exe|[A]u_\.exe|[U]n_[A-Z]\.exe|[s]etup\.exe" >/dev/null' ||
        fail "installer: $(basename "$1") still runs after $event_timeout s"
}

# Every file of dist/windows is in the folder, with the same bytes.
installed_like_dist() {  # folder
    (cd "$dist" && find . -type f) | while read -r file; do
        cmp -s "$dist/$file" "$1/$file" || return 1
    done
}

test_installer() {
    local setup older local_data app_data folder start user_file file link program version text
    setup=$(ls "$root"/dist/quillon-*-setup.exe)
    version=$(basename "$setup" | sed 's/^quillon-\(.*\)-setup\.exe$/\1/')
    older=$out/installer/quillon-older-setup.exe
    local_data=$(windows_folder LOCALAPPDATA)
    app_data=$(windows_folder APPDATA)
    folder=$local_data/Programs/Quillon
    start="$app_data/Microsoft/Windows/Start Menu/Programs/Quillon"

    # An older build first; the current one then replaces it in place.
    run_silently "$older"
    check_equal "installer: the older build's version" "$(uninstall_value DisplayVersion)" 0.9.0
    user_file=$folder/my-text.txt
    printf 'kept\r\n' >"$user_file"
    run_silently "$setup"
    check_equal "installer: version after the upgrade" "$(uninstall_value DisplayVersion)" \
        "$version"
    check_equal "installer: uninstall entries named Quillon" \
        "$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
            </dev/null 2>/dev/null | tr -d '\r' | grep -c 'Uninstall\\Quillon')" 1
    if installed_like_dist "$folder" && [ -f "$folder/uninstall.exe" ]; then
        pass "installer: every file of dist/windows and the uninstaller in $folder"
    else
        fail "installer: $folder does not hold dist/windows and the uninstaller"
    fi
    check "installer: the upgrade keeps a file of the user's" test -f "$user_file"

    for link in "Quillon S (speed):quillon-s" "Quillon D (digits):quillon-d" \
        "Quillon C (COM only):quillon-c" "digitsplit:digitsplit"; do
        file="$start/${link%%:*}.lnk"
        program="Programs\\Quillon\\${link##*:}.exe"
        # The link's text first: grep -q would end strings early, which pipefail counts.
        text=$( { strings -a "$file"; strings -e l "$file"; } 2>/dev/null || true)
        if [ -f "$file" ] && grep -q -i -F "$program" <<<"$text"; then
            pass "installer: Start menu '${link%%:*}' leads to $program"
        else
            fail "installer: no Start menu entry '${link%%:*}' leading to $program"
        fi
    done

    check_equal "installer: DisplayName" "$(uninstall_value DisplayName)" Quillon
    check_equal "installer: Publisher" "$(uninstall_value Publisher)" "the Quillon developers"
    local windows_folder_path
    windows_folder_path=$(winepath -w "$folder" 2>/dev/null | tr -d '\r')
    check_equal "installer: InstallLocation" "$(uninstall_value InstallLocation)" \
        "$windows_folder_path"
    check_equal "installer: DisplayIcon" "$(uninstall_value DisplayIcon)" \
        "$windows_folder_path\\quillon-d.exe,0"
    check_equal "installer: UninstallString" "$(uninstall_value UninstallString)" \
        "\"$windows_folder_path\\uninstall.exe\""
    check_equal "installer: QuietUninstallString" "$(uninstall_value QuietUninstallString)" \
        "\"$windows_folder_path\\uninstall.exe\" /S"
    check_equal "installer: NoModify" "$(uninstall_value NoModify)" 0x1
    check_equal "installer: NoRepair" "$(uninstall_value NoRepair)" 0x1
    check "installer: EstimatedSize $(uninstall_value EstimatedSize)" \
        grep -qx '0x[0-9a-f]*' <<<"$(uninstall_value EstimatedSize)"

    # The installed program as a user starts it: an upload byte for byte through COM1.
    local dist_built=$dist
    dist=$folder
    test_loader d
    dist=$dist_built

    # The uninstaller runs on from a copy of itself in the temporary folder; its last step is
    # the key.
    run_silently "$folder/uninstall.exe"
    if wait_for "$event_timeout" uninstall_key_gone; then
        pass "uninstaller: the uninstall key is gone"
    else
        fail "uninstaller: the uninstall key is still there after $event_timeout s"
    fi
    local left
    left=$(cd "$folder" 2>/dev/null && find . -type f ! -path ./my-text.txt | sort | tr '\n' ' ')
    check_equal "uninstaller: installed files left" "$left" ""
    check "uninstaller: keeps the user's file and its folder" test -f "$user_file"
    check "uninstaller: the Start menu folder is gone" test ! -e "$start"
}

# --- the run ----------------------------------------------------------------------------------

# Puts Wine's own fonts (fonts-wine: "MS Sans Serif", Tahoma, ...) in the prefix's Fonts folder,
# where every Windows has them. Debian's Wine looks for them in /usr/share/fonts, where that
# package does not put them; without them "MS Sans Serif" falls back to the first font installed
# (DejaVu Math TeX Gyre), whose huge ascent and descent centre a line edit's text out of sight.
wine_fonts() {
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
}

in_sandbox() {
    read_layout
    # The display first: Wine's desktop process, started with the prefix, keeps the display it
    # found then, and without one no window of any program can be made.
    start_display
    wine_prefix_with_ports "$run"
    wine_fonts
    rm -rf "$shots"
    mkdir -p "$shots"
    local program programs=("$@")
    [ ${#programs[@]} -gt 0 ] || programs=(quillon-d quillon-s quillon-c digitsplit installer)
    for program in "${programs[@]}"; do
        case $program in
            quillon-[sdc]) test_loader "${program#quillon-}" ;;
            digitsplit) test_digitsplit ;;
            installer) test_installer ;;
            *) fail "no program called '$program'" ;;
        esac
    done
    echo "Screenshots: $shots"
    if [ "$failures" -gt 0 ]; then
        echo "=== $failures check(s) FAILED ==="
        exit 1
    fi
    echo "=== all checks passed ==="
}

if [ "${1:-}" = --in-sandbox ]; then
    shift
    in_sandbox "$@"
    exit
fi

"$root/scripts/install-deps.sh" cmake make ccache g++ qt6-base-dev zlib1g-dev icoutils \
    binutils nsis osslsigncode openssl console-setup-linux wine wine64 fonts-wine bubblewrap xvfb x11-utils xdotool xclip \
    imagemagick jq python3-minimal
"$root/scripts/build-windows.sh"

# What a user unpacks: the programs with the licence and the third-party notices, each program
# with its icon, version information and manifest.
# shellcheck source=lib/exe-resources.sh
. "$root/scripts/lib/exe-resources.sh"
listing=$(cmake -E tar tf "$root/dist/quillon-windows.zip")
for file in LICENSE.txt THIRD-PARTY-NOTICES.txt quillon-d.exe quillon-send.exe Qt6Core.dll \
    FullCyrSlav-VGA8.psf FullCyrSlav-VGA8.copyright.txt; do
    if grep -qx "quillon-windows/$file" <<<"$listing"; then
        pass "the zip holds $file"
    else
        fail "the zip holds no $file"
    fi
done
version=$(sed -n 's/^project(Quillon VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for edition in S D C; do
    check_exe_resources "$root/dist/windows/quillon-${edition,,}.exe" "$version" \
        "Quillon $edition: loads texts into an LED running-text sign"
done
check_exe_resources "$root/dist/windows/digitsplit.exe" "$version" \
    "Quillon digitsplit: splits a number into digits"
check_exe_resources "$root/dist/windows/quillon-send.exe" "$version" \
    "Quillon sender: sends a text to the sign"

# The signing path, with a throwaway self-signed certificate: every program and the setup
# program carry a well-formed SHA-256 signature (trusted here only because the check is told to
# trust that certificate).
signing=$out/signing
rm -rf "$signing"
mkdir -p "$signing"
cp -r "$root/dist/windows" "$signing/windows"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quillon test signing" \
    -addext "extendedKeyUsage=codeSigning" -keyout "$signing/key.pem" \
    -out "$signing/cert.pem" 2>/dev/null
(
    export QUILLON_SIGN_CERT=$signing/cert.pem QUILLON_SIGN_KEY=$signing/key.pem
    # shellcheck source=lib/windows-installer.sh
    . "$root/scripts/lib/windows-installer.sh"
    for program in "$signing"/windows/*.exe; do
        windows_sign "$program"
    done
    windows_installer "$signing/windows" "$out/quillon.ico" "$version" "$signing/setup.exe"
)
signed_sha256() {  # certificate, file
    local answer
    answer=$(osslsigncode verify -CAfile "$1" -in "$2" 2>&1)
    grep -q "^Succeeded" <<<"$answer" && grep -q "digest algorithm *: SHA256" <<<"$answer"
}
for file in "$signing"/windows/*.exe "$signing/setup.exe"; do
    check "signed: $(basename "$file") has a SHA-256 signature" \
        signed_sha256 "$signing/cert.pem" "$file"
done

files_result=passed
[ "$failures" -eq 0 ] || files_result=FAILED

# An older build's installer, for the installer test's upgrade: the same files, version 0.9.0.
# shellcheck source=lib/windows-installer.sh
. "$root/scripts/lib/windows-installer.sh"
mkdir -p "$out/installer"
windows_installer "$root/dist/windows" "$out/quillon.ico" 0.9.0 \
    "$out/installer/quillon-older-setup.exe"

echo "=== signsim and layout-table for this machine ==="
cmake -S . -B "$out/linux" -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF >/dev/null
cmake --build "$out/linux" -j "$(nproc)" --target signsim layout-table

echo "=== the programs under Wine ==="
programs_result=passed
wine_sandbox "$root" "$root/scripts/test-windows.sh" --in-sandbox "$@" || programs_result=FAILED

# Without arguments the Windows builds of the unit and window tests run too.
units_result=passed
if [ $# -eq 0 ]; then
    "$root/scripts/test-windows-units.sh" || units_result=FAILED
fi
echo "=== Windows: files $files_result, programs $programs_result, tests $units_result ==="
[ "$files_result" = passed ] && [ "$programs_result" = passed ] && [ "$units_result" = passed ]
