#!/usr/bin/env bash
# Builds Qt 6.4.2 (qtbase: Core, Gui, Widgets, Test and the windows platform
# plugin) for x86-64 Windows with MinGW, from Debian's own source package, into
# a cache folder, once.
#
# Only qtbase: the source archives of qt6-serialport and qt6-svg cannot be
# fetched here (the archive answers 404 for them), so the Windows build of the
# program reaches serial ports through the Win32 API itself and draws its
# pictures from PNG renderings made at build time.
#
#   scripts/windows-qt.sh            build what is missing (a second call with
#                                    the cache in place does nothing)
#   TRENOV5X_WINDOWS_QT=DIR          the install folder (default
#                                    ~/.cache/trenov5x/qt-6.4.2-mingw64)
#
# The cross Qt must be the same version as the host Qt (Debian 12: 6.4.2): its
# moc, rcc and uic come from the host through QT_HOST_PATH. The sources are
# fetched through a private apt sources list; the system's apt configuration is
# not touched. Takes most of an hour on two cores, mostly qtbase; it runs at
# the lowest priority so that other work goes on beside it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
prefix="${TRENOV5X_WINDOWS_QT:-$HOME/.cache/trenov5x/qt-6.4.2-mingw64}"
work="$(dirname "$prefix")/qt-6.4.2-mingw64-work"
jobs="${JOBS:-$(nproc)}"

if [ -f "$prefix/.complete" ]; then
  echo "Windows Qt is ready in $prefix"
  exit 0
fi

bash "$here/scripts/deps.sh" --windows
mkdir -p "$work/src/lists/partial" "$prefix"
cd "$work"

# The toolchain: MinGW with POSIX threads (the win32 model lacks std::thread).
cat > mingw.cmake <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${TRENOV5X_QT_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
sed -i "s|\${TRENOV5X_QT_PREFIX}|$prefix|" mingw.cmake

fetch() { # package, folder it unpacks to
  [ -d "$2" ] && return 0
  if ! ls "$1"_6.4.2*.orig.tar.xz >/dev/null 2>&1; then
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" >src/src.list
    local apt_src=(-o Dir::Etc::SourceList="$work/src/src.list" -o Dir::Etc::SourceParts=/nonexistent
                   -o Dir::State::Lists="$work/src/lists" -o Debug::NoLocking=1)
    [ -f src/lists/.updated ] || { apt-get "${apt_src[@]}" update -qq && touch src/lists/.updated; }
    apt-get "${apt_src[@]}" source --download-only "$1"
  fi
  tar xf "$1"_6.4.2*.orig.tar.xz
}

host=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "${host[@]}"
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF)

build_module() { # folder, extra configure arguments...
  local src="$1"; shift
  if [ ! -f "build-$src/.installed" ]; then
    [ -f "build-$src/build.ninja" ] || nice -n 19 cmake -S "$src" -B "build-$src" "${common[@]}" "$@"
    nice -n 19 cmake --build "build-$src" --parallel "$jobs"
    cmake --install "build-$src"
    touch "build-$src/.installed"
  fi
}

fetch qt6-base qtbase-everywhere-src-6.4.2

# Only what the program uses: Core, Gui, Widgets, Test.
# OpenGL stays on: without it the windows platform plugin of 6.4.2 does not
# compile, and on Windows it is loaded at run time. Debian's tarball lacks
# wintab, hence no tablet events.
build_module qtbase-everywhere-src-6.4.2 -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" -DBUILD_SHARED_LIBS=ON \
  -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_concurrent=OFF \
  -DFEATURE_printsupport=OFF -DFEATURE_sql_sqlite=OFF -DINPUT_openssl=no \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_tabletevent=OFF -DFEATURE_vulkan=OFF

cp "$work/mingw.cmake" "$prefix/mingw.cmake"
touch "$prefix/.complete"
echo "Windows Qt is ready in $prefix"
