#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only those that are missing.
#   scripts/deps.sh          the build, tests and benchmarks (xmllint for the
#                            parse-speed comparison)
#   scripts/deps.sh --fuzz   also clang and its libFuzzer runtime
#   scripts/deps.sh --windows also MinGW with POSIX threads, Ninja and NSIS
#                            (the Windows build, scripts/windows-qt.sh)
#   scripts/deps.sh --orca   also Orca, xdotool and a small window manager
#                            (scripts/orca-job.sh)
# Packaging and its checks (scripts/package.sh, scripts/package-check.sh) need
# dpkg-dev, lintian, desktop-file-utils, appstream, patchelf and xz-utils; the
# tests of the kit's Windows updater run MinGW-built 64-bit and 32-bit programs
# through wine (with wine64 only, the 32-bit one must be refused).
set -euo pipefail
packages=(g++ cmake make pkg-config qt6-base-dev qt6-serialport-dev qt6-svg-dev libqt6svg6 qt6-translations-l10n libbenchmark-dev
          qt6-qpa-plugins fonts-dejavu-core fonts-symbola fonts-droid-fallback fonts-nanum xvfb xauth imagemagick libxml2-utils
          dpkg-dev fakeroot file lintian desktop-file-utils appstream patchelf xz-utils wine wine64
          gcc-mingw-w64-x86-64 gcc-mingw-w64-i686 util-linux poppler-utils
          at-spi2-core python3-pyatspi dbus)
case "${1:-}" in
  --fuzz) packages+=(clang libclang-rt-14-dev) ;;
  --windows) packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix ninja-build nsis
                        debian-archive-keyring xz-utils librsvg2-bin zip xdotool) ;;
  --orca) packages+=(orca xdotool jwm) ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
