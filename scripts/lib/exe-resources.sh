# shellcheck shell=bash
# Reads a Windows program's resources back (icoutils' wrestool and icotool, binutils' strings),
# sourced by test-windows.sh. Needs pass and fail.

# The value after a key in the version information's strings (UTF-16 in the resource).
version_value() {  # version resource file, key
    strings -e l "$1" | grep -x -A1 -F "$2" | sed -n 2p
}

# Checks the icon (16, 24, 32, 48 and 256 pixels), the version information (product, version,
# description, copyright) and the manifest (asInvoker, Windows 10/11, per-monitor DPI) of one
# program.
check_exe_resources() {  # exe, project version, file description
    local exe=$1 version=$2 description=$3 name work sizes manifest
    name=$(basename "$exe")
    work=$(mktemp -d)
    wrestool -x --type=14 -o "$work/icon.ico" "$exe" 2>/dev/null
    sizes=$(icotool -l "$work/icon.ico" 2>/dev/null | sed -n 's/.*--width=\([0-9]*\).*/\1/p' |
        sort -n | tr '\n' ' ')
    check_equal "$name: icon sizes" "$sizes" "16 24 32 48 256 "

    wrestool -x --raw --type=16 -o "$work/version.bin" "$exe" 2>/dev/null
    check_equal "$name: ProductName" "$(version_value "$work/version.bin" ProductName)" Quillon
    check_equal "$name: ProductVersion" "$(version_value "$work/version.bin" ProductVersion)" \
        "$version"
    check_equal "$name: FileVersion" "$(version_value "$work/version.bin" FileVersion)" "$version"
    check_equal "$name: FileDescription" \
        "$(version_value "$work/version.bin" FileDescription)" "$description"
    check_equal "$name: OriginalFilename" \
        "$(version_value "$work/version.bin" OriginalFilename)" "$name"
    check_equal "$name: LegalCopyright" "$(version_value "$work/version.bin" LegalCopyright)" \
        "Copyright (c) 2026 the Quillon developers"

    manifest=$(wrestool -x --raw --type=24 "$exe" 2>/dev/null | tr -d '\r')
    for wanted in 'level="asInvoker"' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' \
        '>PerMonitorV2<'; do
        if grep -q -F "$wanted" <<<"$manifest"; then
            pass "$name: manifest has $wanted"
        else
            fail "$name: manifest lacks $wanted"
        fi
    done
    rm -rf "$work"
}
