#!/usr/bin/env bash
# Builds the program for 64-bit Windows with MinGW against the Qt that
# scripts/windows-qt.sh makes (built first when missing), and writes into dist/:
#   trenov5x-VERSION-windows-x64.zip   a portable folder: the programs, Qt's
#                                      DLLs and plugins, MinGW's runtime, the
#                                      languages and fonts; unpacked and started,
#                                      the folder is the workspace (or
#                                      %APPDATA%\trenov5x where it cannot be written)
#   trenov5x-VERSION-setup.exe         the installer (NSIS): Program Files or the
#                                      user's own programs folder, a Start menu
#                                      entry, an uninstaller that leaves the
#                                      user's configurations alone
# BUILD_DIR (default build-windows) is the cross build. scripts/test-windows.sh
# tests both under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD
bash scripts/deps.sh --windows
bash scripts/windows-qt.sh
qt=${TRENOV5X_WINDOWS_QT:-$HOME/.cache/trenov5x/qt-6.4.2-mingw64}
build=${BUILD_DIR:-build-windows}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DTRENOV5X_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"

version=$(sed -n 's/^project(trenov5x VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=trenov5x-$version-windows-x64
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
root=$stage/$name
mkdir -p "$root/platforms" "$root/styles" "$root/translations" "$root/fonts" dist

# The programs and what they load.
cp "$build/bin/trenov5x.exe" "$build/bin/trenov5x-cli.exe" "$build/bin/trenov5x-pdf.dll" "$root/"
cp -r Language "$root/"
for dll in Qt6Core Qt6Gui Qt6Widgets; do cp "$qt/bin/$dll.dll" "$root/"; done
cp "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/platforms/qoffscreen.dll" "$root/platforms/"
[ -f "$qt/plugins/styles/qwindowsvistastyle.dll" ] && cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$root/styles/"
mingw_gcc=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
for dll in libstdc++-6.dll libgcc_s_seh-1.dll; do cp "$mingw_gcc/$dll" "$root/"; done
cp /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$root/"
for lang in it de es; do cp "/usr/share/qt6/translations/qtbase_$lang.qm" "$root/translations/"; done
for font in dejavu/DejaVuSans.ttf dejavu/DejaVuSans-Bold.ttf ancient-scripts/Symbola_hint.ttf \
  droid/DroidSansFallbackFull.ttf nanum/NanumGothic.ttf; do
  cp "/usr/share/fonts/truetype/$font" "$root/fonts/"
done
for package in fonts-dejavu-core fonts-symbola fonts-droid-fallback fonts-nanum; do
  cp "/usr/share/doc/$package/copyright" "$root/fonts/$package.copyright"
done
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' >"$root/qt.conf"
cp "$build/trenov5x.ico" "$root/"

# Every DLL the programs import is in the folder or is Windows' own.
system_dlls='^(KERNEL32|USER32|GDI32|SHELL32|ADVAPI32|OLE32|OLEAUT32|WS2_32|COMDLG32|IMM32|WINMM|VERSION|NETAPI32|USERENV|DWMAPI|UXTHEME|MPR|DWRITE|D3D9|D3D11|DXGI|WTSAPI32|SETUPAPI|SHLWAPI|CRYPT32|BCRYPT|msvcrt|api-ms-win-.*|AUTHZ|OPENGL32|SHCORE|WINSPOOL\.DRV)\.dll$'
for binary in "$root"/*.exe "$root"/*.dll "$root"/platforms/*.dll "$root"/styles/*.dll; do
  [ -f "$binary" ] || continue
  while read -r dll; do
    grep -qiE "$system_dlls" <<<"$dll" && continue
    [ -f "$root/$dll" ] || { echo "package-windows.sh: $(basename "$binary") needs $dll, which is not in the folder" >&2; exit 1; }
  done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p')
done

rm -f "dist/$name.zip" "dist/trenov5x-$version-setup.exe"
(cd "$stage" && zip -qr9 "$here/dist/$name.zip" "$name")

# The installer.
makensis -V2 -DVERSION="$version" -DSOURCE="$root" -DOUTFILE="$here/dist/trenov5x-$version-setup.exe" \
  packaging/windows/installer.nsi
echo "Wrote dist/$name.zip and dist/trenov5x-$version-setup.exe"
