#!/usr/bin/python3
"""One whole job in the window, driven from the keyboard, with Orca listening.

Run by scripts/orca-job.sh inside dbus-run-session. Starts Xvfb, the
accessibility bus, a small window manager (jwm, so that the focus goes back
to the window when a box closes, as on a desktop), the simulated modem with
a link /dev/ttyV9 to its pty, Orca with its speech going only to its debug
log, and the window on a fresh workspace with a fake update kit. Then it
presses keys with xdotool as a user would, waits until Orca has finished
speaking after each key, and prints per step the keys and Orca's words.

Key echo ("tab", "space", typed letters) is left out of the printout; the
whole Orca log stays in the output folder (orca-debug.log).
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build", "bin")

UPDATER = """#!/bin/sh
# Stands in for the update program: logs its arguments, takes a moment,
# then restarts the simulated modem out of its boot loader, as a real update does.
here=$(dirname "$0")
printf '%s\\n' "$@" > "$here/updater-args.txt"
sleep 1
echo "updater: configuration written"
[ -z "$ORCA_JOB_MODEM_PID" ] || kill -USR2 "$ORCA_JOB_MODEM_PID"
exit 0
"""

JWMRC = """<?xml version="1.0"?>
<JWM>
  <Desktops width="1" height="1"/>
  <FocusModel>click</FocusModel>
</JWM>
"""

# Orca reads this from its preferences folder (-u): no speech server, no
# braille, no sounds; its debug log, line-buffered, is where the speech goes.
CUSTOMIZATIONS = """import os
import orca.debug
import orca.settings
orca.settings.speechServerFactory = "orca_job_no_speech"
orca.settings.speechFactoryModules = []
orca.settings.enableBraille = False
orca.settings.enableSound = False
orca.debug.debugLevel = orca.debug.LEVEL_INFO
orca.debug.eventDebugLevel = orca.debug.LEVEL_OFF
orca.debug.debugFile = open(os.environ["ORCA_JOB_LOG"], "w", buffering=1)
"""

SPEECH = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - SPEECH OUTPUT: '(.*)$")


class Speech:
    """Follows Orca's debug log and hands out what it spoke since last asked."""

    def __init__(self, path):
        self.path = path
        self.offset = 0

    def size(self):
        try:
            return os.path.getsize(self.path)
        except OSError:
            return 0

    def new(self):
        try:
            with open(self.path, "r", errors="replace") as f:
                f.seek(self.offset)
                text = f.read()
        except OSError:
            return []
        # Only whole lines; a spoken text may go on over indented lines.
        cut = text.rfind("\n") + 1
        self.offset += len(text[:cut].encode("utf-8", errors="replace"))
        said = []
        current = None
        for line in text[:cut].split("\n"):
            m = SPEECH.match(line)
            if m:
                if current is not None:
                    said.append(current)
                current = m.group(1)
            elif current is not None and line.startswith(" " * 18):
                current += "\n" + line.strip()
            elif current is not None:
                said.append(current)
                current = None
        if current is not None:
            said.append(current)
        out = []
        for s in said:
            # "text'{voice}" is spoken text; "text' {voice}" is key echo.
            echo = re.search(r"' \{", s) is not None and not re.search(r"'\{", s)
            s = re.sub(r"' ?\{.*$", "", s, flags=re.S) if "{" in s else s.rstrip("'")
            out.append((s.strip(), echo))
        return out

    def settle(self, quiet=1.0, longest=8.0):
        """Waits until the log has been still for `quiet` seconds."""
        end = time.time() + longest
        last = self.size()
        still = time.time()
        while time.time() < end:
            time.sleep(0.1)
            now = self.size()
            if now != last:
                last, still = now, time.time()
            elif time.time() - still >= quiet:
                break
        return self.new()


class Job:
    def __init__(self, speech, display):
        self.speech = speech
        self.env = dict(os.environ, DISPLAY=display)
        self.steps = []

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def step(self, title):
        late = self.speech.settle(quiet=0.3, longest=2)
        if self.steps and any(not echo for _, echo in late):
            self.record("(spoken after that)", late)
        self.steps.append((title, []))
        print("\n## %s" % title, flush=True)

    def record(self, action, said):
        words = [s for s, echo in said if not echo]
        self.steps[-1][1].append((action, words))
        shown = " | ".join("'%s'" % w.replace("\n", " / ") for w in words) if words else "(nothing)"
        print("  %-28s -> %s" % (action, shown), flush=True)
        return " ".join(words)

    def key(self, key, label=None, **settle):
        self.xdo("key", "--clearmodifiers", key)
        return self.record(label or key, self.speech.settle(**settle))

    def type(self, text):
        self.xdo("type", "--delay", "90", text)
        return self.record("type \"%s\"" % text, self.speech.settle())

    def where_am_i(self):
        # KP_Enter is Orca's Where Am I (desktop layout).
        return self.key("KP_Enter", "Where Am I (KP_Enter)")

    def tab_to(self, words, most=40, back=False):
        for _ in range(most):
            said = self.key("shift+Tab" if back else "Tab")
            if words in said:
                return True
        print("  !! not reached with %s: %s" % ("Shift+Tab" if back else "Tab", words), flush=True)
        return False

    def wait_for(self, words, longest):
        end = time.time() + longest
        heard = []
        while time.time() < end:
            said = self.speech.settle(quiet=0.5, longest=2)
            if said:
                heard += said
                if any(words in s for s, _ in said):
                    break
        return heard


def start(cmd, log, env=None, **kw):
    return subprocess.Popen(cmd, stdout=log, stderr=subprocess.STDOUT, env=env,
                            preexec_fn=lambda: os.nice(5), **kw)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--port", default="ttyV9")
    args = ap.parse_args()
    out = args.out
    os.makedirs(out, exist_ok=True)
    workspace = os.path.join(out, "workspace")
    prefs = os.path.join(out, "orca-prefs")
    for d in (os.path.join(workspace, "Setting"), os.path.join(workspace, "Master"), prefs):
        os.makedirs(d, exist_ok=True)
    with open(os.path.join(workspace, "Setting", "setting.xml"), "w") as f:
        f.write("<General_Setting><Language>1</Language><Configuration></Configuration></General_Setting>")
    with open(os.path.join(workspace, "Master", "Sim58193.sim"), "w") as f:
        f.write("firmware")
    updater = os.path.join(workspace, "USB_SW58193_Update.exe")
    with open(updater, "w") as f:
        f.write(UPDATER)
    os.chmod(updater, 0o755)
    with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
        f.write(CUSTOMIZATIONS)
    with open(os.path.join(out, "jwmrc"), "w") as f:
        f.write(JWMRC)
    link = "/dev/" + args.port
    if os.path.lexists(link):
        print("%s exists already: choose another name with ORCA_JOB_PORT" % link)
        return 2

    logs = open(os.path.join(out, "processes.log"), "w")
    procs = []
    began = time.time()
    try:
        # The display.
        number = next(n for n in range(60, 200)
                      if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n))
        display = ":%d" % number
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
                                stdout=logs, stderr=subprocess.STDOUT)
        procs.append(xvfb)
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                break
            time.sleep(0.1)
        env = dict(os.environ, DISPLAY=display, ORCA_JOB_LOG=os.path.join(out, "orca-debug.log"))
        for _ in range(100):  # the server answers
            if subprocess.run(["xdotool", "getdisplaygeometry"], env=env, capture_output=True).returncode == 0:
                break
            time.sleep(0.1)
        procs.append(start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], logs, env))
        procs.append(start(["jwm", "-f", os.path.join(out, "jwmrc")], logs, env))
        time.sleep(1.5)

        # The modem, its pty linked where the window's port list looks.
        modem = subprocess.Popen([os.path.join(BIN, "trenov5x-devsim"), "--link", link,
                                  "--log", os.path.join(out, "modem.log")],
                                 stdout=subprocess.PIPE, stderr=logs, text=True)
        procs.append(modem)
        modem.stdout.readline()

        # Orca, then the window.
        speech = Speech(env["ORCA_JOB_LOG"])
        orca = start(["orca", "-u", prefs, "--debug-file", os.path.join(out, "orca-start.log"),
                      "-d", "braille,sound"], logs, env)
        procs.append(orca)
        heard = []
        for _ in range(100):
            heard += speech.settle(quiet=0.2, longest=0.5)
            if any("Screen reader on" in s for s, _ in heard):
                break
        else:
            print("Orca did not start (see %s)" % os.path.join(out, "processes.log"))
            return 2
        app_env = dict(env, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       ORCA_JOB_MODEM_PID=str(modem.pid))
        job = Job(speech, display)
        job.step("0. The window opens")
        window = start([os.path.join(BIN, "trenov5x"), "--workspace", workspace], logs, app_env)
        procs.append(window)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "TRENOV5x"],
                               env=job.env, capture_output=True, text=True, timeout=30).stdout.split()
        job.record("window shown", speech.settle(quiet=1.5, longest=10))
        job.xdo("windowactivate", "--sync", found[0])
        job.record("window activated", speech.settle(quiet=1.0))

        job.step("1. New configuration")
        job.key("alt+1")
        job.type("Orca_Job")
        job.key("Tab")
        job.key("Return")
        job.where_am_i()

        job.step("2. Input Settings: a message row in the first table")
        job.key("alt+7")
        if job.tab_to("Add SMS Row push button"):
            job.key("space")
            job.where_am_i()
            job.type("Door open")
            job.key("Tab")
            job.where_am_i()
            job.type("0123456789")
            job.key("Return")
            job.key("Up")
            job.key("Down")

        job.step("3. Output Settings: SET by SMS and its command text")
        job.key("alt+8")
        if job.tab_to("SET Output by SMS check box"):
            job.key("space")
            job.key("Tab")
            job.type("Gate open")
            job.key("Tab")
            job.key("shift+Tab")

        job.step("4. Date & Time: Weekly Profile 1 on, a few half hours")
        job.key("alt+9")
        job.key("space", "space (on Profiles... link)")
        if job.tab_to("Enable Weekly Profile 1 check box"):
            job.key("space")
            job.key("Tab")
            job.key("space")
            job.key("Right")
            job.key("space")
            job.key("Down")
            job.key("space")
            job.where_am_i()

        job.step("5. Save")
        job.key("ctrl+s")
        job.key("Return")
        job.where_am_i()

        job.step("6. Update Device: port, write configuration, update")
        job.key("alt+4")
        job.key("alt+Down")
        for _ in range(8):
            if args.port in job.key("Down"):
                break
        job.key("Return")
        job.tab_to("Write Configuration check box")
        job.key("space")
        job.tab_to("Update Device push button")
        job.xdo("key", "Return")
        started = time.time()
        heard = job.wait_for("Close push button", 90)
        job.record("Return (update runs %.0f s)" % (time.time() - started), heard)
        job.where_am_i()
        job.key("Return", "Return (Close)")
        job.where_am_i()

        # What the job did, as files show it.
        print("\n## Result")
        saved = os.path.join(workspace, "Projects", "Orca_Job", "Configuration.xml")
        with open(saved, errors="replace") if os.path.exists(saved) else open(os.devnull) as f:
            xml = f.read()
        print("  saved configuration: %s" % ("yes" if xml else "no"))
        for needle in ("Door open", "0123456789", "Gate open"):
            print("    contains %-12s %s" % (needle + ":", "yes" if needle in xml else "no"))
        args_file = os.path.join(workspace, "updater-args.txt")
        if os.path.exists(args_file):
            with open(args_file) as f:
                print("  updater ran with: %s" % " ".join(f.read().split()))
        else:
            print("  updater ran: no")
        print("  run took %.0f s" % (time.time() - began))
        return 0
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        logs.close()


if __name__ == "__main__":
    sys.exit(main())
