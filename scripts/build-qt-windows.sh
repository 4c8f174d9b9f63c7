#!/usr/bin/env bash
# Cross-builds Qt for 64-bit Windows (mingw-w64) from Debian's own qt6-base source package, with
# Debian's Linux Qt of the same version as the host tools (moc, rcc, uic). Installs into a cache
# folder outside the checkout and prints its path; does nothing but print the path when that
# folder is already complete.
#
#   scripts/build-qt-windows.sh               build if needed, print the install path last
#   scripts/build-qt-windows.sh --print-path  only print where the Qt goes, build nothing
#
# QT_BUILD_JOBS sets the build's parallelism (default: the number of cores). The first build
# takes about 30 minutes on two cores.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
script="$repo/scripts/build-qt-windows.sh"
toolchain="$repo/cmake/mingw-w64-x86_64.cmake"
patch_dir="$repo/scripts/qt-windows-patches"

qt_version=6.4.2
# The Debian source version the host tools were built from; the cross-built Qt must match it.
debian_version=6.4.2+dfsg-10
# Where the source package comes from: the Debian mirror, else the archive snapshot that still
# carries this exact version after the mirror has moved on.
mirrors=(
    "http://deb.debian.org/debian bookworm"
    "http://snapshot.debian.org/archive/debian/20250520T000000Z bookworm"
)

# The key changes with anything that changes the result: this script, the toolchain, the patches.
key=$(cat "$script" "$toolchain" "$patch_dir"/*.patch | sha256sum | cut -c1-16)
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/quillon"
prefix="$cache_root/qt-$qt_version-mingw-$key"
marker="$prefix/.complete"
work="$cache_root/qt-$qt_version-mingw-$key.work"

if [ "${1:-}" = --print-path ]; then
    echo "$prefix"
    exit 0
fi
if [ -f "$marker" ]; then
    echo "$prefix"
    exit 0
fi

# --- Packages ---------------------------------------------------------------------------------
packages=(
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    cmake ninja-build perl patch xz-utils dpkg-dev
    qt6-base-dev qt6-base-dev-tools
)
"$repo/scripts/install-deps.sh" "${packages[@]}"

host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
case "$host_version" in
    "$qt_version"+*) ;;
    *)
        echo "The host Qt tools are $host_version; this build needs Qt $qt_version." >&2
        exit 1
        ;;
esac

# One build at a time per cache folder.
mkdir -p "$cache_root"
exec 9>"$cache_root/.qt-$qt_version-mingw.lock"
flock 9
if [ -f "$marker" ]; then
    echo "$prefix"
    exit 0
fi

start=$(date +%s)
rm -rf "$work" "$prefix"
mkdir -p "$work"

# --- Source -----------------------------------------------------------------------------------
# A private apt configuration with only a deb-src entry: the system's sources, lists and caches
# stay as they are, and no root rights are needed for the download.
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$work/download"
apt_opts=(
    -o Dir::Etc::SourceList="$apt_dir/sources.list"
    -o Dir::Etc::SourceParts=/dev/null
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache"
    -o Acquire::Check-Valid-Until=false
    -o APT::Sandbox::User="$(id -un)"
)
downloaded=no
for mirror in "${mirrors[@]}"; do
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror main" \
        >"$apt_dir/sources.list"
    rm -rf "$apt_dir/lists"/*_* 2>/dev/null || true
    echo "Fetching qt6-base $debian_version source from ${mirror% *}"
    if apt-get "${apt_opts[@]}" -qq update &&
        (cd "$work/download" &&
            apt-get "${apt_opts[@]}" -qq source --download-only "qt6-base=$debian_version"); then
        downloaded=yes
        break
    fi
done
if [ "$downloaded" != yes ]; then
    echo "Could not download the qt6-base $debian_version source package." >&2
    exit 1
fi

src="$work/qtbase"
dpkg-source -x "$work/download/qt6-base_$debian_version.dsc" "$src" >/dev/null
for p in "$patch_dir"/*.patch; do
    echo "Applying $(basename "$p")"
    patch -d "$src" -p1 --quiet --forward <"$p"
done

# --- Configure and build ----------------------------------------------------------------------
# Only what the programs use: Core, Gui, Widgets, Test, the Windows platform plugin and the
# offscreen one the tests run on (it needs FreeType). Third-party libraries are Qt's bundled
# copies, so the DLLs depend on nothing but Windows and the mingw runtime. Direct2D stays on:
# without it the Windows platform plugin of this version does not link.
configure_opts=(
    -prefix "$prefix"
    -release -shared -opensource -confirm-license
    -nomake examples -nomake tests -nomake benchmarks
    -no-pkg-config
    -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-concurrent
    -no-feature-xml -no-dbus -no-opengl -no-vulkan
    -no-icu -no-glib -no-zstd
    -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion -qt-libb2
    -qt-libmd4c -no-libjpeg -no-gif -no-ico
)
cmake_opts=(
    -G Ninja
    -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
)
build="$work/build"
mkdir -p "$build"
echo "Configuring: ${configure_opts[*]} -- ${cmake_opts[*]}"
(cd "$build" && nice -n 19 "$src/configure" "${configure_opts[@]}" -- "${cmake_opts[@]}") \
    >"$work/configure.log" 2>&1 || {
    tail -n 60 "$work/configure.log" >&2
    echo "Configure failed; full log: $work/configure.log" >&2
    exit 1
}
sed -n '/^Qt modules and options:/,/^Support enabled for:/p' "$build/config.summary" | sed '$d'

jobs=${QT_BUILD_JOBS:-$(nproc)}
echo "Building with $jobs jobs"
nice -n 19 cmake --build "$build" --parallel "$jobs"
cmake --install "$build" >/dev/null

# The release build leaves symbol tables in the DLLs; what the programs ship needs none.
find "$prefix" \( -name '*.dll' -o -name '*.exe' \) -type f \
    -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

date -u +%Y-%m-%dT%H:%M:%SZ >"$marker"
rm -rf "$work"

elapsed=$(($(date +%s) - start))
printf 'Qt %s for Windows built in %d min %02d s; installed size %s\n' \
    "$qt_version" $((elapsed / 60)) $((elapsed % 60)) "$(du -sh "$prefix" | cut -f1)"
echo "$prefix"
