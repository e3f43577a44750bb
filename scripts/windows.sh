#!/usr/bin/env bash
# Builds the terminal for Windows x86-64 from Debian, in one command:
#   scripts/windows.sh            everything below, in order
#   scripts/windows.sh qt         only the Windows Qt (and SQLite, libqrencode)
#   scripts/windows.sh build      ... and the project's Windows programs and tests
#   scripts/windows.sh installer  ... and the installer
#   scripts/windows.sh test       ... and the Windows tests under Wine
#   scripts/windows.sh smoke      ... and the smoke run of the installed terminal
#
# Qt, SQLite and libqrencode are built from Debian's own sources (apt-get
# source) with Debian's mingw-w64, reusing the host's Qt tools. They are built
# once per machine into ~/.cache/quorbit-windows/<versions+options>/ (the
# first build took about 15 minutes on 10 cores of a busy machine; plan on
# an hour or more on two. Later runs reuse it).
# The project builds into build-windows/ and the installer is written to
# build-windows/quorbit-setup-<version>.exe.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
last="${1:-smoke}"
case "$last" in qt|build|installer|test|smoke) ;; *) echo "usage: $0 [qt|build|installer|test|smoke]" >&2; exit 2 ;; esac

# Qt's build (once per machine) may take more cores than the project's.
qt_jobs="${QUORBIT_WINDOWS_QT_JOBS:-$(( $(nproc) > 10 ? 10 : $(nproc) ))}"
jobs="${QUORBIT_WINDOWS_JOBS:-$(( $(nproc) > 8 ? 8 : $(nproc) ))}"
cache="${QUORBIT_WINDOWS_CACHE:-$HOME/.cache/quorbit-windows}"
builddir="$root/build-windows"
triple=x86_64-w64-mingw32
# Long builds give way to everybody else's.
slow=(nice -n 19)
command -v ionice >/dev/null && slow+=(ionice -c3)

say() { printf '\n== %s ==\n' "$*"; }
elapsed() { local s=$(( $(date +%s) - $1 )); printf '%dm%02ds' $((s / 60)) $((s % 60)); }

# ---------------------------------------------------------------- packages
packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
          wine wine64 libwine-dev nsis dpkg-dev tcl xvfb xauth xz-utils bzip2
          cmake ninja-build qt6-base-dev qt6-base-dev-tools perl ccache
          fonts-quicksand fonts-dejavu-core x11-apps x11-utils imagemagick xdotool)
install_packages() {
    local missing=() p sudo=""
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    local need_src=1
    grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && need_src=0
    grep -qs '^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null && need_src=0
    [ ${#missing[@]} -eq 0 ] && [ $need_src -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Needs root for apt-get: ${missing[*]}" >&2; exit 1; }
        sudo=sudo
    fi
    if [ $need_src -eq 1 ]; then
        # Debian's sources of the same suites the binaries come from.
        local suites
        suites=$(. /etc/os-release; echo "$VERSION_CODENAME $VERSION_CODENAME-updates")
        printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
            "$suites" | $sudo tee /etc/apt/sources.list.d/quorbit-src.sources >/dev/null
    fi
    say "Installing ${missing[*]:-the deb-src entry}"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    [ ${#missing[@]} -eq 0 ] || $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# ------------------------------------------------------------- the sources
qt_version=$(qmake6 -query QT_VERSION 2>/dev/null || echo 6.4.2)
fetch_sources() {
    mkdir -p "$cache/src"
    cd "$cache/src"
    local pkg
    for pkg in qt6-base sqlite3 qrencode rapidcheck; do
        ls "$pkg"_*.dsc >/dev/null 2>&1 && continue
        say "Fetching Debian's source of $pkg"
        # Only the upstream tarball is needed; a missing Debian tarball is not fatal.
        apt-get source -qq --download-only "$pkg" || ls "$pkg"_*.orig.tar.* >/dev/null 2>&1 \
            || { echo "apt-get source $pkg failed" >&2; exit 1; }
    done
    cd "$root"
}

# ------------------------------------------------------------------ SQLite
qt_options=(
    -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
    -DFEATURE_icu=OFF -DFEATURE_openssl=OFF -DFEATURE_network=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_opengl_dynamic=OFF
    -DFEATURE_sql=ON -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON
    -DFEATURE_sql_psql=OFF -DFEATURE_sql_odbc=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF
    -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_freetype=ON -DFEATURE_fontconfig=OFF
    -DFEATURE_direct2d=ON -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON
)
key=$(printf '%s\n' "$qt_version" "${qt_options[@]}" "$(cat "$root/cmake/mingw-w64-x86_64.cmake")" | sha1sum | cut -c1-10)
prefix="$cache/qt-$qt_version-$key"

build_sqlite() {
    [ -f "$prefix/bin/sqlite3.dll" ] && return 0
    say "SQLite for Windows (about 2 minutes)"
    local t0; t0=$(date +%s)
    local src; src=$(ls -d "$cache"/src/sqlite3-*/ 2>/dev/null | head -1 || true)
    if [ -z "$src" ]; then
        tar -C "$cache/src" -xf "$(ls "$cache"/src/sqlite3_*.orig.tar.* | grep -v www | head -1)"
        src=$(ls -d "$cache"/src/sqlite3-*/ | head -1)
    fi
    # The amalgamation is made on the host from the full source.
    local am="$cache/src/sqlite-amalg"
    if [ ! -f "$am/sqlite3.c" ]; then
        mkdir -p "$am"
        (cd "$am" && "${slow[@]}" "$src/configure" --disable-tcl -q >/dev/null && "${slow[@]}" make -s sqlite3.c >/dev/null)
    fi
    mkdir -p "$prefix/include" "$prefix/lib" "$prefix/bin"
    cp "$am/sqlite3.h" "$am/sqlite3ext.h" "$prefix/include/"
    "${slow[@]}" $triple-gcc-posix -O2 -shared -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA \
        -DSQLITE_API='__declspec(dllexport)' "$am/sqlite3.c" \
        -o "$prefix/bin/sqlite3.dll" -Wl,--out-implib,"$prefix/lib/libsqlite3.dll.a"
    echo "SQLite built in $(elapsed "$t0")"
}

# ------------------------------------------------------------- libqrencode
build_qrencode() {
    [ -f "$prefix/lib/libqrencode.a" ] && return 0
    say "libqrencode for Windows"
    local src; src=$(ls -d "$cache"/src/qrencode-*/ 2>/dev/null | head -1 || true)
    if [ -z "$src" ]; then
        tar -C "$cache/src" -xf "$(ls "$cache"/src/qrencode_*.orig.tar.* | head -1)"
        src=$(ls -d "$cache"/src/qrencode-*/ | head -1)
    fi
    rm -rf "$cache/build-qrencode"
    "${slow[@]}" cmake -S "$src" -B "$cache/build-qrencode" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DWITH_TOOLS=OFF -DWITH_TESTS=OFF -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON >/dev/null
    "${slow[@]}" cmake --build "$cache/build-qrencode" -j "$jobs" >/dev/null
    cmake --install "$cache/build-qrencode" >/dev/null
}

# -------------------------------------------------------------- RapidCheck
# The sale model's property test explores random sequences with it.
build_rapidcheck() {
    [ -f "$prefix/lib/librapidcheck.a" ] && return 0
    say "RapidCheck for Windows"
    local src="$cache/src/rapidcheck-src"
    if [ ! -f "$src/CMakeLists.txt" ]; then
        # Its tarball has no top folder.
        mkdir -p "$src"
        tar -C "$src" -xf "$(ls "$cache"/src/rapidcheck_*.orig.tar.* | head -1)"
    fi
    rm -rf "$cache/build-rapidcheck"
    "${slow[@]}" cmake -S "$src" -B "$cache/build-rapidcheck" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DRC_ENABLE_TESTS=OFF -DRC_ENABLE_EXAMPLES=OFF -DBUILD_SHARED_LIBS=OFF >/dev/null
    "${slow[@]}" cmake --build "$cache/build-rapidcheck" -j "$jobs" >/dev/null
    cmake --install "$cache/build-rapidcheck" >/dev/null
}

# ---------------------------------------------------------------------- Qt
build_qt() {
    if [ -f "$prefix/.complete" ]; then
        echo "Windows Qt $qt_version: cached in $prefix"
        return 0
    fi
    say "Qt $qt_version for Windows on $qt_jobs cores, once per machine (about 15 minutes on 10 cores, an hour or more on two)"
    local t0; t0=$(date +%s)
    local src="$cache/src/qtbase-everywhere-src-$qt_version"
    [ -d "$src" ] || tar -C "$cache/src" -xf "$(ls "$cache"/src/qt6-base_*.orig.tar.* | head -1)"
    # Debian's repacked source leaves out the tablet headers the Windows
    # platform plugin includes; Wine's development headers carry them, written
    # for Wine's own headers: a wrapper gives them Wine's A/W macros and the
    # calling convention the tablet vendors' header names API.
    local wintab="$src/src/3rdparty/wintab"
    if [ ! -f "$wintab/wine-wintab.h" ]; then
        mkdir -p "$wintab"
        cp /usr/include/wine/wine/windows/wintab.h "$wintab/wine-wintab.h"
        cp /usr/include/wine/wine/windows/pktdef.h "$wintab/pktdef.h"
        cat > "$wintab/wintab.h" <<'EOF_WINTAB'
#ifndef QUORBIT_WINTAB_H
#define QUORBIT_WINTAB_H
#include <windows.h>
#ifndef DECL_WINELIB_TYPE_AW
# ifdef UNICODE
#  define DECL_WINELIB_TYPE_AW(type) typedef type##W type;
# else
#  define DECL_WINELIB_TYPE_AW(type) typedef type##A type;
# endif
#endif
#ifndef API
# define API WINAPI
#endif
#include "wine-wintab.h"
#endif
EOF_WINTAB
    fi
    # The toolchain goes with the Qt it built: its generated toolchain file points at it.
    mkdir -p "$prefix"
    cp "$root/cmake/mingw-w64-x86_64.cmake" "$prefix/mingw-w64-x86_64.cmake"
    local b="$cache/build-qt-$qt_version-$key"
    if [ ! -f "$b/build.ninja" ]; then
        "${slow[@]}" cmake -S "$src" -B "$b" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-x86_64.cmake" \
            -DCMAKE_INSTALL_PREFIX="$prefix" \
            -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
            -DSQLite3_INCLUDE_DIR="$prefix/include" -DSQLite3_LIBRARY="$prefix/lib/libsqlite3.dll.a" \
            -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
            "${qt_options[@]}" > "$b.configure.log" 2>&1 \
            || { tail -40 "$b.configure.log"; echo "Qt's configure failed: $b.configure.log" >&2; exit 1; }
    fi
    # Ninja's [done/total] counter is the progress.
    { "${slow[@]}" cmake --build "$b" -j "$qt_jobs" 2>&1 || echo "QUORBIT_QT_BUILD_FAILED"; } | tee "$b.build.log" \
        | grep --line-buffered -E '^\[[0-9]+/[0-9]+\]' \
        | awk -v t0="$t0" '{ if (NR % 50 == 0) { printf "%s  %dm%02ds\n", $1, (systime() - t0) / 60, (systime() - t0) % 60; fflush() } }' \
        || true
    if grep -q QUORBIT_QT_BUILD_FAILED "$b.build.log"; then
        grep -m8 -A3 ' error: ' "$b.build.log" | tail -40
        echo "Qt's build failed: $b.build.log" >&2
        exit 1
    fi
    cmake --install "$b" > /dev/null
    touch "$prefix/.complete"
    echo "Qt built in $(elapsed "$t0")"
}

# ------------------------------------------------------- the project
export CCACHE_BASEDIR="$root"
build_project() {
    say "The project for Windows (build-windows/)"
    local t0; t0=$(date +%s)
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$root" -B "$builddir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQRENCODE_INCLUDE_DIR="$prefix/include" -DQRENCODE_LIBRARY="$prefix/lib/libqrencode.a" \
        -DQUORBIT_BUILD_BENCH=OFF >/dev/null
    "${slow[@]}" cmake --build "$builddir" -j "$jobs"
    echo "Built in $(elapsed "$t0")"
}

# The runtime of mingw-w64's g++ (posix threads) that every program needs.
runtime_dlls() {
    local gcc_dir
    gcc_dir=$(dirname "$($triple-g++-posix -print-libgcc-file-name)")
    echo "$gcc_dir/libstdc++-6.dll" "$gcc_dir/libgcc_s_seh-1.dll" "/usr/$triple/lib/libwinpthread-1.dll"
}

# What the installer puts into Program Files\Quorbit: the programs, Qt's
# libraries and plugins beside them, and the fonts the screen is drawn in.
stage() {
    local s="$builddir/stage"
    rm -rf "$s"
    mkdir -p "$s/platforms" "$s/sqldrivers" "$s/styles" "$s/imageformats" "$s/fonts"
    cp "$builddir"/app/quorbit.exe "$builddir"/app/quorbit-preparo.exe "$builddir"/app/quorbit-backup.exe "$s/"
    local m
    for m in Core Gui Widgets Sql; do cp "$prefix/bin/Qt6$m.dll" "$s/"; done
    cp "$prefix/bin/sqlite3.dll" $(runtime_dlls) "$s/"
    cp "$prefix/plugins/platforms/qwindows.dll" "$s/platforms/"
    cp "$prefix/plugins/sqldrivers/qsqlite.dll" "$s/sqldrivers/"
    cp "$prefix"/plugins/styles/*.dll "$s/styles/" 2>/dev/null || true
    cp "$prefix"/plugins/imageformats/*.dll "$s/imageformats/" 2>/dev/null || true
    cp /usr/share/fonts/truetype/quicksand/*.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf "$s/fonts/"
    cp /usr/share/doc/fonts-quicksand/copyright "$s/fonts/Quicksand-copyright.txt" 2>/dev/null || true
    cp /usr/share/doc/fonts-dejavu-core/copyright "$s/fonts/DejaVu-copyright.txt" 2>/dev/null || true
    # Stripped: the debug information stays in build-windows.
    $triple-strip --strip-unneeded "$s"/*.exe
}

project_version() { sed -nE 's/^project\(quorbit VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt"; }

build_installer() {
    say "The installer"
    stage
    local v; v=$(project_version)
    makensis -V2 -DVERSION="$v" -DSTAGE="$builddir/stage" -DDEMO="$root/demo/quorbit_module" \
        -DOUTFILE="$builddir/quorbit-setup-$v.exe" "$root/packaging/windows/quorbit.nsi"
    echo "Installer: $builddir/quorbit-setup-$v.exe"
}

# ---------------------------------------------------------------- Wine
# Wine hands the Windows programs only the variables named WINE<name>.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine_env() {
    local prefix_dir="$1"
    export WINEPREFIX="$prefix_dir"
    export WINEARCH=win64
    export WINEPATH="$(winepath -w "$prefix/bin" 2>/dev/null);$(winepath -w "$(dirname "$(echo "$(runtime_dlls)" | cut -d' ' -f1)")" 2>/dev/null);$(winepath -w "/usr/$triple/lib" 2>/dev/null)"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "Preparing the Wine prefix $WINEPREFIX"
        wineboot -i >/dev/null 2>&1 || true
        wineserver -w
    fi
}

# A Windows test program without a console writes its results to the
# debugger's channel, not to the output Wine redirects: they go to a file.
run_one_test() {
    local t="$1" name status=0
    name=$(basename "$t" .exe)
    rm -f "$builddir/tests/$name.result.txt"
    (cd "$builddir/tests" && timeout 900 wine "$t" -o "$name.result.txt,txt" > "$name.wine.log" 2>&1) || status=$?
    local result="$builddir/tests/$name.result.txt" totals
    totals=$(grep -m1 -E '^Totals' "$result" 2>/dev/null || true)
    if [ "$status" -eq 0 ] && [ -n "$totals" ]; then
        echo "PASS $name ($totals)"
    else
        echo "FAIL $name (exit $status; $result)"
        { grep -E -A3 '^(FAIL!|XPASS|QFATAL)' "$result" 2>/dev/null || tail -20 "$builddir/tests/$name.wine.log"; } | head -24
    fi
}

run_tests() {
    say "The logic's tests as Windows programs, under Wine"
    local t0; t0=$(date +%s)
    wine_env "$builddir/wine-tests"
    export WINEQT_QPA_PLATFORM=offscreen
    export WINEQT_QPA_FONTDIR="$(winepath -w /usr/share/fonts/truetype/dejavu)"
    export WINEQT_PLUGIN_PATH="$(winepath -w "$prefix/plugins")"
    local results="$builddir/tests/wine-results.txt" t running=0
    : > "$results"
    # A few at a time: each is a Windows process of its own under one wineserver.
    for t in "$builddir"/tests/tst_*.exe; do
        run_one_test "$t" >> "$results" &
        running=$((running + 1))
        if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
    done
    wait
    wineserver -k 2>/dev/null || true
    cat "$results"
    local passed failed
    passed=$(grep -c '^PASS' "$results" || true)
    failed=$(grep -c '^FAIL' "$results" || true)
    echo "Windows tests under Wine in $(elapsed "$t0"):"
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
}

install_packages
fetch_sources
build_sqlite
build_qrencode
build_rapidcheck
build_qt
[ "$last" = qt ] && exit 0
build_project
[ "$last" = build ] && exit 0
build_installer
[ "$last" = installer ] && exit 0
run_tests
[ "$last" = test ] && exit 0
"$root/scripts/windows-smoke.sh" "$builddir" "$prefix"
