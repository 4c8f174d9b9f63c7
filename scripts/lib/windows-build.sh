# shellcheck shell=bash
# Cross-building for Windows with mingw-w64, sourced by the scripts that do it. Needs $root.

windows_toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake")
windows_launcher=()
command -v ccache >/dev/null && windows_launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# How ctest runs a Windows test program: under Wine, started again when Wine did not start it.
windows_tests_under_wine=(-DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/lib/wine-test-program.sh")

# The Qt for Windows to build with: QUILLON_QT_WINDOWS when set (a Qt for Windows of one's
# own), else the cache of build-qt-windows.sh, which is built first when missing or out of
# date (about 30 minutes on two cores the first time). Sets qt_windows.
windows_qt() {
    if [ -n "${QUILLON_QT_WINDOWS:-}" ]; then
        qt_windows=$QUILLON_QT_WINDOWS
    else
        "$root/scripts/build-qt-windows.sh" >&2
        qt_windows=$("$root/scripts/build-qt-windows.sh" --print-path)
    fi
    if [ ! -f "$qt_windows/lib/cmake/Qt6/Qt6Config.cmake" ]; then
        echo "No Qt for Windows in $qt_windows." >&2
        exit 1
    fi
}

# GoogleTest for Windows, from Debian's sources, under the folder; made again when Debian's
# version changes. Sets windows_gtest to its install prefix.
windows_googletest() {  # folder
    local gtest=$1 version
    version=$(dpkg-query -W -f='${Version}' googletest)
    windows_gtest=$gtest/install
    if [ "$(cat "$gtest/version" 2>/dev/null)" = "$version" ]; then
        return
    fi
    echo "=== GoogleTest $version for Windows ==="
    rm -rf "$gtest"
    cmake -S /usr/src/googletest -B "$gtest/build" "${windows_toolchain[@]}" \
        "${windows_launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF \
        -DCMAKE_INSTALL_PREFIX="$windows_gtest" >/dev/null
    cmake --build "$gtest/build" -j "$(nproc)"
    cmake --install "$gtest/build" >/dev/null
    echo "$version" >"$gtest/version"
}

# CMake keeps where it found Qt: a build folder made with another Qt for Windows starts afresh.
windows_build_folder() {  # folder
    if [ "$(cat "$1/qt-windows" 2>/dev/null)" != "$qt_windows" ]; then
        rm -rf "$1"
        mkdir -p "$1"
        echo "$qt_windows" >"$1/qt-windows"
    fi
}
