# shellcheck shell=bash
# The third-party notices of the Windows programs' folder, sourced by build-windows.sh. The
# texts come from the Debian packages that the shipped files were built from, as this machine
# has them: nothing is written from memory.

# Appends a file, framed by a title.
notices_append() {  # title, file
    printf '\n%s\n%s\n\n' "$1" "$(printf '%*s' "${#1}" '' | tr ' ' '=')"
    cat "$2"
}

# The DLLs whose licences the notices give. Another DLL in the folder stops the build: it would
# be shipped without its licence.
notices_known_dlls=(Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll
    styles/qwindowsvistastyle.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
# The other files of the folder besides the programs: the licence, the notices and the font
# with its licence texts. Another one stops the build too.
notices_font=FullCyrSlav-VGA8.psf
notices_font_copyright=FullCyrSlav-VGA8.copyright.txt
notices_known_files=(LICENSE.txt THIRD-PARTY-NOTICES.txt "$notices_font" "$notices_font_copyright")

# The sign preview's font: the console font the Linux programs read, from Debian's
# console-setup-linux, uncompressed (the Windows programs have no zlib), and beside it the
# package's copyright file and the licences of the BDF fonts the console fonts were made from.
windows_font() {  # folder (dist/windows)
    local font=/usr/share/consolefonts/FullCyrSlav-VGA8.psf.gz
    local doc=/usr/share/doc/console-setup-linux file
    for file in "$font" "$doc/copyright" "$doc/copyright.fonts.gz"; do
        if [ ! -s "$file" ]; then
            echo "No $file: cannot ship the sign preview's font." >&2
            exit 1
        fi
    done
    gzip -dc "$font" >"$1/$notices_font"
    {
        cat <<TEXT
FullCyrSlav-VGA8.psf: the font of Quillon's sign preview

It is FullCyrSlav-VGA8.psf.gz of Debian's console-setup-linux package
(version $(dpkg-query -W -f='${Version}' console-setup-linux)), uncompressed. Its copyright file, which follows,
says: "All console fonts are public domain by nature"; after it come the
licences of the BDF fonts that the console fonts were made from
(copyright.fonts of the same package).
TEXT
        notices_append "Copyright file of Debian's console-setup-linux" "$doc/copyright"
        notices_append "copyright.fonts of Debian's console-setup-linux" \
            <(gzip -dc "$doc/copyright.fonts.gz")
    } | sed 's/$/\r/' >"$1/$notices_font_copyright"
}

# Writes THIRD-PARTY-NOTICES.txt for the files in the folder.
windows_notices() {  # folder (dist/windows), output file
    local dist=$1 out=$2 root qt_version patch dll
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    qt_version=$(dpkg-query -W -f='${Version}' libqt6core6)
    while read -r dll; do
        if [[ " ${notices_known_dlls[*]} " != *" $dll "* ]]; then
            echo "$dll would be shipped without its licence: add it to the notices." >&2
            exit 1
        fi
    done < <(cd "$dist" && find . -name '*.dll' | sed 's|^\./||')
    while read -r file; do
        if [[ " ${notices_known_files[*]} " != *" $file "* ]]; then
            echo "$file would be shipped without its licence: add it to the notices." >&2
            exit 1
        fi
    done < <(cd "$dist" && find . -type f ! -name '*.exe' ! -name '*.dll' | sed 's|^\./||')
    for file in /usr/share/doc/libqt6core6/copyright \
        /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright \
        /usr/share/doc/mingw-w64-common/copyright \
        /usr/share/common-licenses/LGPL-3 /usr/share/common-licenses/GPL-3; do
        if [ ! -s "$file" ]; then
            echo "No $file: cannot write the third-party notices." >&2
            exit 1
        fi
    done
    {
        cat <<TEXT
Quillon for Windows: third-party notices

Quillon itself is under the MIT licence (LICENSE.txt). This folder also holds
the following third-party files, each under its own licence:

Qt 6.4.2: Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms/qwindows.dll,
styles/qwindowsvistastyle.dll
    Licence: GNU Lesser General Public License version 3 (LGPL-3.0), whose
    full text follows, together with the GNU General Public License version 3
    that it builds on. Qt's bundled third-party code keeps the licences that
    Qt's copyright file below lists for it.
    Source: Debian's qt6-base source package, version $qt_version
    (https://sources.debian.org/src/qt6-base/$qt_version/), built for
    Windows with mingw-w64 by scripts/build-qt-windows.sh of Quillon's sources,
    with the patches in scripts/qt-windows-patches/ (listed below). That script
    rebuilds these DLLs from that source.
    Replacing Qt: the programs load Qt as separate DLLs. You may replace them
    with a build of your own of the same Qt version (or a compatible one):
    put your Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll and the two plugins in
    their places in this folder.

The compiler's runtime: libstdc++-6.dll, libgcc_s_seh-1.dll
    Licence: GNU General Public License version 3 with the GCC Runtime Library
    Exception (both in the copyright file of Debian's GCC for mingw-w64 below).

The threads library of mingw-w64: libwinpthread-1.dll
    Licence: the MIT (Expat) licence and others of the mingw-w64 project, as
    its copyright file below lists under mingw-w64-libraries/winpthreads.

The sign preview's font: FullCyrSlav-VGA8.psf
    FullCyrSlav-VGA8.psf.gz of Debian's console-setup-linux package,
    uncompressed. Licence: public domain ("All console fonts are public
    domain by nature"); the licences of the BDF fonts the console fonts were
    made from are in FullCyrSlav-VGA8.copyright.txt beside it.
TEXT
        for patch in "$root"/scripts/qt-windows-patches/*.patch; do
            notices_append "Patch applied to Qt: $(basename "$patch")" "$patch"
        done
        notices_append "Copyright file of Debian's qt6-base ($qt_version)" \
            /usr/share/doc/libqt6core6/copyright
        notices_append "Copyright file of Debian's GCC runtime for mingw-w64 ($(dpkg-query -W \
            -f='${Version}' gcc-mingw-w64-x86-64-posix-runtime))" \
            /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright
        notices_append "Copyright file of Debian's mingw-w64 ($(dpkg-query -W -f='${Version}' \
            mingw-w64-common))" /usr/share/doc/mingw-w64-common/copyright
        notices_append "GNU Lesser General Public License, version 3" \
            /usr/share/common-licenses/LGPL-3
        notices_append "GNU General Public License, version 3" /usr/share/common-licenses/GPL-3
    } | sed 's/$/\r/' >"$out"
}
