#!/usr/bin/env bash
# One whole job in the window with the Orca screen reader listening, driven
# from the keyboard: a new configuration, a message row in an input table, an
# output's SMS command, a weekly profile, Ctrl+S, and an update of the
# simulated modem (write configuration) until its end. Prints per step the
# keys pressed and what Orca said (its speech goes only to its debug log; key
# echo left out). Not part of the test run; takes about two minutes.
#
# Needs: build/bin (trenov5x, trenov5x-devsim), Orca (Debian: orca), at-spi2-core,
# Xvfb, xdotool, jwm (a small window manager: without one the focus is not given
# back to the window when a box closes), dbus-run-session, /usr/bin/python3.
# Runs as root: the modem's pty is linked as /dev/$ORCA_JOB_PORT (default ttyV9),
# where the window's port list looks. Output folder: $ORCA_JOB_OUT (default a
# new folder under /tmp), with Orca's whole debug log, the modem's log and the
# workspace of the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --orca
for tool in orca Xvfb xdotool jwm dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
[ -x build/bin/trenov5x ] && [ -x build/bin/trenov5x-devsim ] || { echo "build/bin is not built" >&2; exit 2; }
[ -w /dev ] || { echo "needs to write /dev for the modem's link (run as root)" >&2; exit 2; }
out=${ORCA_JOB_OUT:-$(mktemp -d /tmp/orca-job.XXXXXX)}
echo "output folder: $out"
exec dbus-run-session -- nice -n 5 /usr/bin/python3 scripts/orca_job.py --out "$out" --port "${ORCA_JOB_PORT:-ttyV9}"
