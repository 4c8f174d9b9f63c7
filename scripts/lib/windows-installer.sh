# shellcheck shell=bash
# Makes the Windows installer (NSIS) of a programs' folder, sourced by build-windows.sh and by
# the installer test, which makes a second one with a later version. The installer installs
# every file of the folder, and its uninstaller removes each of them by name: nothing else.
# With QUILLON_SIGN_CERT and QUILLON_SIGN_KEY the installer and its uninstaller are signed.

# shellcheck source=windows-sign.sh
. "$(dirname "${BASH_SOURCE[0]}")/windows-sign.sh"

# The path below the folder as Windows writes it.
installer_windows_name() {  # path
    printf '%s' "${1//\//\\}"
}

windows_installer() {  # programs folder, icon (.ico), version, setup program to write
    local dist=$1 icon=$2 version=$3 setup=$4 lists defines here
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    lists=$(mktemp -d)
    # shellcheck disable=SC2016 # $INSTDIR is NSIS's, not the shell's
    (
        cd "$dist"
        while read -r folder; do
            printf 'SetOutPath "$INSTDIR%s"\n' "$(installer_windows_name "${folder#.}")"
            find "$folder" -maxdepth 1 -type f | sort | while read -r file; do
                printf 'File "%s"\n' "$dist/${file#./}"
            done
        done < <(find . -type d | sort) >"$lists/files.nsh"
        find . -type f | sort | while read -r file; do
            printf 'Delete "$INSTDIR\\%s"\n' "$(installer_windows_name "${file#./}")"
        done >"$lists/remove-files.nsh"
        find . -mindepth 1 -type d | sort -r | while read -r folder; do
            printf 'RMDir "$INSTDIR\\%s"\n' "$(installer_windows_name "${folder#./}")"
        done >>"$lists/remove-files.nsh"
    )
    defines=(-DVERSION="$version" -DDIST="$dist" -DFILES="$lists/files.nsh"
        -DREMOVE_FILES="$lists/remove-files.nsh" -DICON="$icon" -DOUTFILE="$setup"
        -DESTIMATED_SIZE="$(du -sk "$dist" | cut -f1)")
    if windows_signing; then
        defines+=(-DSIGN="$here/windows-sign.sh --sign")
    fi
    makensis -V2 -NOCD "${defines[@]}" "$here/../../packaging/windows/quillon.nsi"
    rm -rf "$lists"
    if windows_signing; then
        windows_sign "$setup"
    fi
}
