#!/usr/bin/env bash
# Tests the Windows build under wine (64-bit), after scripts/package-windows.sh:
#   1. the core's tests, cross-built, run through CTest with wine as emulator;
#   2. trenov5x-cli.exe of the portable zip builds the same bank.bin, byte for
#      byte, as the Linux build, and check gives the same verdicts;
#   3. the window starts under wine and Xvfb with a configuration (screenshot
#      in docs/screenshots/windows_wine.png);
#   4. a whole update through wine: the simulated modem on a pseudo-terminal
#      behind a COM name of the wine prefix, trenov5x-cli.exe update with a
#      MinGW-built updater that records its command line;
#   5. the installer installs silently, the installed program starts, and the
#      uninstaller removes the program and keeps the workspace.
# Needs the Linux build too (scripts/build.sh) for the reference images and the
# simulated modem. Uses its own wine prefix (TRENOV5X_WINEPREFIX, default
# ~/.cache/trenov5x/wine-tests).
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD
BUILD_DIR=${BUILD_DIR:-build-windows} bash scripts/package-windows.sh
scripts/build.sh >/dev/null
qt=${TRENOV5X_WINDOWS_QT:-$HOME/.cache/trenov5x/qt-6.4.2-mingw64}
build=${BUILD_DIR:-build-windows}
version=$(sed -n 's/^project(trenov5x VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
work=$(mktemp -d)
cleanup() {
  [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
step() { echo "== $*"; }
winpath() { local p; p=$(readlink -f "$1"); echo "Z:${p//\//\\}"; }
free_display() { local n; for n in $(seq 90 190); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { echo ":$n"; return; }; done; }

export WINEPREFIX=${TRENOV5X_WINEPREFIX:-$HOME/.cache/trenov5x/wine-tests}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
mingw_gcc=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
export WINEPATH="$(winpath "$qt/bin");$(winpath "$mingw_gcc");$(winpath /usr/x86_64-w64-mingw32/lib)"
[ -d "$WINEPREFIX/drive_c" ] || wine wineboot -i >/dev/null 2>&1 || true
timeout 300 wineserver -w || fail "a wine program did not end within 5 minutes"

step "1. the core's tests under wine"
(cd "$build" && ctest --output-on-failure --timeout 600) || fail "a core test under wine"

step "2. the portable zip: the same images and verdicts as on Linux"
unzip -q "dist/trenov5x-$version-windows-x64.zip" -d "$work"
portable=$work/trenov5x-$version-windows-x64
unset WINEPATH # the folder must hold everything it loads
for fixture in tests/data/image/rich tests/data/report/Plant_North docs/examples; do
  name=$(basename "$fixture")
  mkdir -p "$work/in/$name" && cp "$fixture/Configuration.xml" "$work/in/$name/"
  # --no-check: the rich fixture holds values the checks refuse, on purpose.
  build/bin/trenov5x-cli build --no-check "$work/in/$name" --output "$work/$name.linux.bin" >/dev/null 2>&1 ||
    fail "the Linux build of $fixture"
  wine "$portable/trenov5x-cli.exe" build --no-check "$(winpath "$work/in/$name")" \
    --output "$(winpath "$work")\\$name.windows.bin" >/dev/null 2>&1 || fail "the Windows build of $fixture"
  cmp "$work/$name.linux.bin" "$work/$name.windows.bin" || fail "$fixture: the images differ"
  linux=$( (build/bin/trenov5x-cli check "$work/in/$name" 2>&1; echo "exit $?") | sed "s|$work/in/||g")
  windows=$( (wine "$portable/trenov5x-cli.exe" check "$(winpath "$work/in/$name")" 2>&1; echo "exit $?") |
    tr -d '\r' | sed 's|Z:\\.*\\in\\||g; s|\\|/|g')
  [ "$linux" = "$windows" ] || fail "$fixture: check says '$windows' under wine, '$linux' on Linux"
done
# The sheet under wine, which has none of these fonts: the folder's own draw
# an emoji, Chinese and Korean, and pdftotext gives them back.
mkdir -p "$work/in/Symbols"
sed 's/Pump station: door opened/Alarm 🚨 DI1 警报 한글/' docs/examples/Configuration.xml >"$work/in/Symbols/Configuration.xml"
wine "$portable/trenov5x-cli.exe" report "$(winpath "$work/in/Symbols")" --pdf "$(winpath "$work")\\symbols.pdf" \
  >/dev/null 2>&1 || fail "report --pdf under wine"
pdftotext "$work/symbols.pdf" - | grep -q "Alarm 🚨 DI1 警报 한글" ||
  fail "the sheet made under wine lost the emoji, the Chinese or the Korean"

step "3. the window under wine and Xvfb"
display=$(free_display)
Xvfb "$display" -screen 0 1280x860x24 >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
mkdir -p "$portable/Projects/Pump_Station" "$portable/Setting" && cp docs/examples/Configuration.xml "$portable/Projects/Pump_Station/"
DISPLAY=$display timeout 120 wine "$portable/trenov5x.exe" --check-start >/dev/null 2>&1 || fail "the window did not start under wine"
# Opened with the configuration, as after a day's work with it.
printf '<General_Setting><Language>1</Language><Configuration>Pump_Station</Configuration></General_Setting>' \
  >"$portable/Setting/setting.xml"
DISPLAY=$display wine "$portable/trenov5x.exe" >/dev/null 2>&1 &
DISPLAY=$display timeout 90 xdotool search --sync --onlyvisible --name "TRENOV5x" >/dev/null ||
  fail "the window did not show under wine"
sleep 4
# The Input page, through the keyboard as a user opens it (Alt+7).
window=$(DISPLAY=$display xdotool search --onlyvisible --name "TRENOV5x" | head -1)
DISPLAY=$display xdotool windowfocus --sync "$window" key alt+7 2>/dev/null || true
sleep 2
DISPLAY=$display import -window root docs/screenshots/windows_wine.png
[ -d "$portable/Setting" ] || fail "the portable folder is not its own workspace"
# The window and wine's own desktop process with it: a desktop left on this
# display after its window was killed kept the next window from showing.
wineserver -k || true
timeout 300 wineserver -w || fail "a wine program did not end within 5 minutes"

step "4. a whole update through wine"
updater_dir=$work/kit
mkdir -p "$updater_dir/Master"
x86_64-w64-mingw32-gcc -O2 -o "$updater_dir/USB_SW58193_Update.exe" tests/link/wine/fake_updater.c
echo firmware >"$updater_dir/Master/Sim58193.sim"
build/bin/trenov5x-devsim --link "$work/modem" --boot-after 1 >"$work/devsim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 50); do [ -e "$work/modem" ] && break; sleep 0.1; done
com=com37
rm -f "$WINEPREFIX/dosdevices/$com"
ln -s "$(readlink -f "$work/modem")" "$WINEPREFIX/dosdevices/$com"
mkdir -p "$work/ws/Projects/Pump_Station" && cp docs/examples/Configuration.xml "$work/ws/Projects/Pump_Station/"
# The kit's updater restarts the device: the simulated modem leaves its boot
# loader once the updater has run, and the update reads it back.
( for _ in $(seq 1200); do [ -f "$updater_dir/args.txt" ] && exec kill -USR2 "$sim_pid"; sleep 0.05; done ) &
wine "$portable/trenov5x-cli.exe" update --port COM37 --configuration --workspace "$(winpath "$work/ws")" \
  --updater "$(winpath "$updater_dir")\\USB_SW58193_Update.exe" Pump_Station >"$work/update.out" 2>&1 ||
  { cat "$work/update.out"; fail "the update through wine"; }
args=$(tr -d '\r' <"$updater_dir/args.txt")
expected="COM37
NO
NO
PW
PR
$(winpath "$updater_dir")\\Master\\Sim58193.sim
$(winpath "$work/ws")\\Projects\\Pump_Station\\bin\\
open COM37: ok"
[ "$args" = "$expected" ] || { echo "$args"; fail "the updater's command line"; }
ls "$work/ws/Projects/Pump_Station/history/"*/bank.bin >/dev/null 2>&1 || fail "no history entry of the update"
grep -q ",COM37,no,yes,.*,updated," "$work/ws/Projects/Pump_Station/history/log.csv" || fail "the history does not say updated on COM37"

step "5. the installer"
# A display of its own: on the display where a wine window was killed, wine
# spun at full speed before the next window showed.
kill "$xvfb_pid" 2>/dev/null || true
display=$(free_display)
Xvfb "$display" -screen 0 1280x860x24 >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
# This wine prefix is the tests' own: what an earlier run left goes.
rm -rf "$WINEPREFIX/drive_c/users/$(whoami)/AppData/Roaming/trenov5x" \
  "$WINEPREFIX/drive_c/users/$(whoami)/AppData/Local/Programs/trenov5x"
timeout 300 wine "dist/trenov5x-$version-setup.exe" /S /CurrentUser || fail "the silent setup"
timeout 300 wineserver -w || fail "a wine program did not end within 5 minutes"
local_appdata=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
installed=$(wine winepath -u "$local_appdata\\Programs\\trenov5x" 2>/dev/null | tr -d '\r')
[ -f "$installed/trenov5x.exe" ] || fail "nothing installed in $installed"
[ "$(wine "$installed/trenov5x-cli.exe" --version 2>/dev/null | tr -d '\r')" = "trenov5x-cli $version" ] ||
  fail "the installed trenov5x-cli does not start"
# The installed window shows, with the workspace in %APPDATA%. Started as a
# user starts it: its --check-start waited for ever under wine here once
# other wine programs had run in the same wine session (never on Linux).
timeout 300 wineserver -w || fail "a wine program did not end within 5 minutes"
DISPLAY=$display wine "$installed/trenov5x.exe" >/dev/null 2>&1 &
DISPLAY=$display timeout 90 xdotool search --sync --onlyvisible --name "TRENOV5x" >/dev/null ||
  fail "the installed window did not show"
sleep 3
DISPLAY=$display import -window root "$work/installed.png" 2>/dev/null || true
wineserver -k || true
timeout 300 wineserver -w || fail "a wine program did not end within 5 minutes"
[ -f "$installed/installed.txt" ] && [ ! -e "$installed/Projects" ] && [ ! -e "$installed/Setting" ] ||
  fail "the installed program made its workspace in its own folder"
appdata=$(wine winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')\\trenov5x" | tr -d '\r')
[ -d "$appdata/Setting" ] || fail "the installed program has no workspace in %APPDATA%"
mkdir -p "$appdata/Projects/Kept" && cp docs/examples/Configuration.xml "$appdata/Projects/Kept/"
timeout 300 wine "$installed/uninstall.exe" /S /CurrentUser || fail "the silent uninstaller"
timeout 300 wineserver -w || fail "a wine program did not end within 5 minutes"
for _ in $(seq 50); do [ -e "$installed/trenov5x.exe" ] || break; sleep 0.2; done
[ ! -e "$installed/trenov5x.exe" ] || fail "the uninstaller left the program"
[ -f "$appdata/Projects/Kept/Configuration.xml" ] || fail "the uninstaller removed the workspace"
echo "All Windows tests passed."
