#!/usr/bin/env bash
# Builds the Debian package dist/quillon_<version>_<arch>.deb: a Release build of the programs
# alone in build/package, with Debian's hardening flags, packed by CPack. Needs no root (the
# files in the package are owned by root all the same); installs what is missing through apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

scripts/install-deps.sh dpkg-dev file gzip

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

build=build/package
jobs=$(nproc)
# Optimised at Debian's level (-O2 from dpkg-buildflags) rather than CMake's -O3, at which GCC 12
# warns falsely (-Wrestrict) about string concatenation.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
    -DQUILLON_TESTS=OFF -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j "$jobs"

# CPack works in a folder of its own; only the package goes to dist/.
rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$PWD/cpack")
mkdir -p dist
deb=$(find "$build/cpack" -maxdepth 1 -name 'quillon_*.deb' -print -quit)
[ -n "$deb" ] || { echo "package.sh: CPack made no package" >&2; exit 1; }
mv -f "$deb" dist/
echo "dist/$(basename "$deb")"
