#!/usr/bin/env bash
# Builds quillon-s.exe, quillon-d.exe, quillon-c.exe, digitsplit.exe and quillon-send.exe for
# 64-bit Windows with mingw-w64 and the Qt of build-qt-windows.sh (built first when missing:
# about 30 minutes on two cores), and lays out dist/windows as a folder that runs on Windows as it is: the programs, the
# DLLs they load (Qt's, the compiler's runtime), the Windows platform plugin and Qt's Windows
# style, the sign preview's font, the licence and the third-party notices. Then packs that folder into
# dist/quillon-windows.zip and into an installer, dist/quillon-<version>-setup.exe (NSIS).
# QUILLON_SIGN_CERT and QUILLON_SIGN_KEY (PEM files) sign every program and the installer.
#
# QUILLON_QT_WINDOWS names a Qt for Windows to use instead of the cache's.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/windows/programs
dist=$root/dist/windows
zip=$root/dist/quillon-windows.zip
triplet=x86_64-w64-mingw32

"$root/scripts/install-deps.sh" cmake make ccache g++ g++-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 qt6-base-dev qt6-base-dev-tools icoutils nsis osslsigncode \
    console-setup-linux
# shellcheck source=lib/windows-build.sh
. "$root/scripts/lib/windows-build.sh"
windows_qt

# The program icon, drawn by this machine's build of the program that draws the Linux icons, as
# one .ico with the sizes Windows shows (256 kept as PNG, as Windows expects it).
echo "=== the program icon ==="
host=$root/build/windows/host
icon=$root/build/windows/quillon.ico
cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF >/dev/null
cmake --build "$host" -j "$(nproc)" --target render_icons
rm -rf "$host/icons"
QT_QPA_PLATFORM=offscreen "$host/packaging/render_icons" "$host/icons" 16 24 32 48 256
icotool -c -o "$icon" "$host"/icons/{16,24,32,48}x*/apps/quillon.png \
    -r "$host/icons/256x256/apps/quillon.png"

echo "=== the programs for Windows ==="
windows_build_folder "$out"
cmake -S . -B "$out" "${windows_toolchain[@]}" "${windows_launcher[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF -DCMAKE_PREFIX_PATH="$qt_windows" \
    -DQT_HOST_PATH=/usr -DQUILLON_WINDOWS_ICON="$icon" >/dev/null
programs=(quillon-s quillon-d quillon-c digitsplit quillon-send)
cmake --build "$out" -j "$(nproc)" --target "${programs[@]}"

rm -rf "$dist" "$zip"
mkdir -p "$dist/platforms" "$dist/styles"
for program in "${programs[@]}"; do
    "$triplet-strip" -o "$dist/$program.exe" "$out/$program.exe"
done
# Qt loads its plugins from these folders beside the programs.
cp "$qt_windows/plugins/platforms/qwindows.dll" "$dist/platforms/"
cp "$qt_windows/plugins/styles/qwindowsvistastyle.dll" "$dist/styles/"

# Every DLL that a program or plugin imports and Windows does not have comes along: from the
# Qt, or from the compiler's runtime. What is found in neither is Windows' own.
runtime_dirs=(
    "$qt_windows/bin"
    "$(dirname "$("$triplet-g++-posix" -print-file-name=libstdc++-6.dll)")"
    "$(dirname "$("$triplet-g++-posix" -print-file-name=libgcc_s_seh-1.dll)")"
    "/usr/$triplet/lib"
)
imports() {
    "$triplet-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'
}
pending=("$dist"/*.exe "$dist"/platforms/*.dll "$dist"/styles/*.dll)
while [ ${#pending[@]} -gt 0 ]; do
    file=${pending[0]}
    pending=("${pending[@]:1}")
    while read -r dll; do
        [ -e "$dist/$dll" ] && continue
        for dir in "${runtime_dirs[@]}"; do
            if [ -f "$dir/$dll" ]; then
                cp "$dir/$dll" "$dist/"
                "$triplet-strip" --strip-unneeded "$dist/$dll"
                pending+=("$dist/$dll")
                break
            fi
        done
    done < <(imports "$file")
done

# The licence and the third-party notices, with Windows line ends; the sign preview's font
# beside the programs, with its licence texts.
# shellcheck source=lib/windows-notices.sh
. "$root/scripts/lib/windows-notices.sh"
sed 's/$/\r/' LICENSE >"$dist/LICENSE.txt"
windows_font "$dist"
windows_notices "$dist" "$dist/THIRD-PARTY-NOTICES.txt"

# Signed when a certificate is given.
# shellcheck source=lib/windows-sign.sh
. "$root/scripts/lib/windows-sign.sh"
if windows_signing; then
    for program in "$dist"/*.exe; do
        windows_sign "$program"
    done
    echo "Signed with $QUILLON_SIGN_CERT."
else
    echo "Not signed: QUILLON_SIGN_CERT and QUILLON_SIGN_KEY name no certificate."
fi

# The zip holds one folder, quillon-windows, with the same times for every build.
stage=$root/build/windows/zip
rm -rf "$stage"
mkdir -p "$stage"
cp -r "$dist" "$stage/quillon-windows"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip --mtime="2026-01-01 00:00:00 UTC" quillon-windows)

echo "=== the installer ==="
# shellcheck source=lib/windows-installer.sh
. "$root/scripts/lib/windows-installer.sh"
version=$(sed -n 's/^project(Quillon VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
setup=$root/dist/quillon-$version-setup.exe
rm -f "$root"/dist/quillon-*-setup.exe
windows_installer "$dist" "$icon" "$version" "$setup"

echo "=== dist/windows ==="
(cd "$dist" && find . -type f | sort | xargs ls -l | awk '{printf "%10d  %s\n", $5, $9}')
echo "$(du -sh "$dist" | cut -f1) in dist/windows; $(du -h "$zip" | cut -f1) in dist/quillon-windows.zip;" \
    "$(du -h "$setup" | cut -f1) in dist/$(basename "$setup")"
