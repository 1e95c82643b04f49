#!/usr/bin/env bash
# The window as a screen reader gets it: starts the window of build/bin under
# Xvfb with Qt's accessibility bridge on the AT-SPI bus, presses every menu
# entry through AT-SPI and prints what a reader would find on each page
# (scripts/atspi_audit.py). Needs at-spi2-core and python3-pyatspi.
set -euo pipefail
cd "$(dirname "$0")/.."
workspace=$(mktemp -d)
trap 'rm -rf "$workspace"' EXIT
build/bin/trenov5x-cli --version >/dev/null
mkdir -p "$workspace/Projects/Plant_A"
cp tests/data/config/*.xml "$workspace/Projects/Plant_A/Configuration.xml" 2>/dev/null || true
exec dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  sleep 1
  export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  xvfb-run -a -s "-screen 0 1280x900x24" bash -c "
    build/bin/trenov5x --workspace '"$workspace"' &
    sleep 4
    /usr/bin/python3 scripts/atspi_audit.py \"New Configuration\" \"Load Configuration\" \"Save Configuration\" \
      \"Update Device\" \"Software Preferences\" \"Phone Settings\" \"Input Settings\" \"Output Settings\" \
      \"Date & Time Settings\"
    status=\$?
    kill %1 2>/dev/null
    exit \$status
  "
'
