#!/usr/bin/python3
"""Closing the real wizard during a step, as a window manager closes it.

Runs inside pc of a simulated home network (scripts/homenet.sh run, with the router simulator in rtr):
starts orvane-wizard on an X display of its own (Xvfb), clicks it with xdotool to the step asked for,
and closes its window there the way a window manager does, with a WM_DELETE_WINDOW client message.
Then it checks what the user and the router see: the process is gone within a second, the router
simulator's log shows nothing after the close, and a new copy of the wizard starts at once (the
single-instance lock is free) and shows its window.

Usage: close_wizard.py PHASE WIZARD
PHASE: detection (during the login wait of Install Device step 4), sending (after the internet
settings command, before the wireless command) or status (during the status check's first read).
Exit status 0 when every check passed.
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay, protocol

# The Next button of every page, in the window's coordinates.
NEXT_BUTTON = (675, 437)
# How long the process may take to end after the close. It ends in well under a second (the time is
# printed); the bound leaves room for a loaded machine and the sanitizers' exit work, and stays far
# below the waits a step would sit out if the close did not stop it.
GONE_WITHIN_S = 3.0


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def log_entries():
    path = os.environ["HOMENET_ROUTERSIM_LOG"]
    with open(path, encoding="utf-8") as log:
        return [json.loads(line) for line in log if line.strip()]


def requests():
    return [entry for entry in log_entries() if not entry.get("udp")]


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.02)
    fail("%s did not happen within %d s; the router received %r" %
         (what, seconds, [(r.get("path"), r.get("status")) for r in requests()]))


class Display:
    """An X display of this test's own."""

    def __init__(self, work):
        self.work = work
        self.xvfb = None
        # Tests run side by side, each in a network namespace of its own, while /tmp and its X sockets
        # are shared: the number is taken through Xvfb's own lock file (-displayfd skips that lock and
        # may replace another server's socket). Numbers from 200 stay clear of xvfb-run's (from 99).
        for number in range(200, 400):
            if os.path.exists("/tmp/.X%d-lock" % number):
                continue
            log = open(os.path.join(work, "xvfb.log"), "w")
            xvfb = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                    stderr=log)
            self.x = self.connect(xvfb, number)
            if self.x is not None:
                self.xvfb = xvfb
                self.name = ":%d" % number
                print("Xvfb runs display %s" % self.name)
                return
        fail("Xvfb found no free display")

    @staticmethod
    def connect(xvfb, number):
        """The display once this server holds the number and listens; None when it ended (taken)."""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if xvfb.poll() is not None:
                return None
            try:
                with open("/tmp/.X%d-lock" % number, encoding="ascii") as lock:
                    ours = lock.read().strip() == str(xvfb.pid)
                if ours:
                    return xdisplay.Display(":%d" % number)
            except Exception:  # no lock yet, or not listening yet
                pass
            time.sleep(0.05)
        xvfb.kill()
        xvfb.wait()
        fail("Xvfb did not listen within 60 s")

    def close(self):
        self.xvfb.terminate()
        self.xvfb.wait()


class Wizard:
    """One copy of orvane-wizard on the display."""

    def __init__(self, program, screen, environment, output):
        self.screen = screen
        self.process = subprocess.Popen(
            [program, "--internet-probe-address", os.environ["HOMENET_PROBE_ADDR"]],
            env=environment, stdout=output, stderr=subprocess.STDOUT)
        self.window = None

    def find_window(self, seconds=60):
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.process.pid)],
                                   env=dict(os.environ, DISPLAY=self.screen.name), capture_output=True, text=True,
                                   timeout=seconds, check=False)
        except subprocess.TimeoutExpired:
            return None
        windows = found.stdout.split()
        if not windows:
            return None
        self.window = int(windows[0])
        return self.window

    def click_next(self):
        subprocess.run(["xdotool", "mousemove", "--window", str(self.window), str(NEXT_BUTTON[0]),
                        str(NEXT_BUTTON[1]), "click", "1"],
                       env=dict(os.environ, DISPLAY=self.screen.name), check=True)

    def close_as_window_manager(self):
        """WM_DELETE_WINDOW in a WM_PROTOCOLS client message, as a window manager sends it."""
        x = self.screen.x
        protocols = x.intern_atom("WM_PROTOCOLS")
        delete = x.intern_atom("WM_DELETE_WINDOW")
        window = x.create_resource_object("window", self.window)
        if delete not in (window.get_wm_protocols() or []):
            fail("the window does not take WM_DELETE_WINDOW")
        message = protocol.event.ClientMessage(window=window, client_type=protocols,
                                               data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=0)
        x.flush()

    def gone_within(self, seconds):
        try:
            self.process.wait(timeout=seconds)
            return True
        except subprocess.TimeoutExpired:
            return False

    def end(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def paths():
    return [r.get("path") for r in requests()]


def drive_to(wizard, phase):
    """Clicks the wizard to the moment of the close; the number of log entries then."""
    for _ in range(3):
        wizard.click_next()
        time.sleep(0.3)
    # Install Device step 4: the router answered the login; the wizard waits out the request's time.
    wait_for(lambda: "/" in paths(), 60, "the login")
    if phase == "detection":
        return
    # The hand-over: Internet Setting step 1 asked the state page once more (the connection type).
    wait_for(lambda: paths().count("/brevant.htm") >= 2, 60, "the connection type step")
    # Next until the wireless step asks for the channels: dynamic IP has no form of its own.
    deadline = time.monotonic() + 60
    while "/sysinfo.htm" not in paths() and time.monotonic() < deadline:
        wizard.click_next()
        time.sleep(1.0)
    if "/sysinfo.htm" not in paths():
        fail("the wireless step was not reached")
    # Next past the wireless step and the step before the sending, until the internet command comes.
    deadline = time.monotonic() + 60
    while "/cgi-bin/prim" not in paths() and time.monotonic() < deadline:
        wizard.click_next()
        time.sleep(1.0)
    wait_for(lambda: "/cgi-bin/prim" in paths(), 5, "the internet settings command")
    if phase == "sending":
        return
    # The restart, the router back, and the status check's first read of the state page.
    wait_for(lambda: "/cgi-bin/rebo" in paths() and "/brevant.htm" in paths()[paths().index("/cgi-bin/rebo"):],
             120, "the status check's first read")


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("detection", "sending", "status"):
        print(__doc__, file=sys.stderr)
        return 2
    phase, program = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="orvane-close-")
    runtime = tempfile.mkdtemp(prefix="orvane-runtime-")
    os.chmod(runtime, 0o700)
    screen = Display(work)
    environment = {key: value for key, value in os.environ.items() if not key.startswith("QT_")}
    environment.update(DISPLAY=screen.name, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime,
                       DBUS_SYSTEM_BUS_ADDRESS="unix:path=/nonexistent/system_bus_socket",
                       DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/session_bus_socket")
    first = second = None
    try:
        first = Wizard(program, screen, environment, open(os.path.join(work, "first.log"), "w"))
        if first.find_window() is None:
            fail("the wizard showed no window within 60 s")
        drive_to(first, phase)
        seen_before_close = len(log_entries())
        closed_at = time.monotonic()
        first.close_as_window_manager()
        if not first.gone_within(GONE_WITHIN_S):
            waited = first.gone_within(30)
            fail("the wizard still ran %.1f s after the close (%s)" %
                 (time.monotonic() - closed_at, "it ended later" if waited else "it did not end in 30 s"))
        gone_after = time.monotonic() - closed_at
        print("%s: the wizard was gone %.3f s after the close, with exit status %d" %
              (phase, gone_after, first.process.returncode))

        # A new copy finds the lock free: it stays and shows its window.
        second = Wizard(program, screen, environment, open(os.path.join(work, "second.log"), "w"))
        if second.find_window() is None:
            fail("a new copy showed no window (exit status %r)" % second.process.poll())
        if second.process.poll() is not None:
            fail("the new copy ended at once: the lock was still held")

        # Whatever the closed copy would have done next has had its time: the longest wait that could
        # follow is the sending's pause and command (3.5 s).
        time.sleep(5)
        after = log_entries()[seen_before_close:]
        if after:
            fail("the router received after the close: %r" % after)
        print("%s: the router received nothing after the close; the new copy shows its window" % phase)
        return 0
    finally:
        for wizard in (first, second):
            if wizard is not None:
                wizard.end()
        screen.close()
        for name in ("xvfb.log", "first.log", "second.log"):
            path = os.path.join(work, name)
            if os.path.exists(path) and os.path.getsize(path) > 0:
                print("--- %s" % name, file=sys.stderr)
                with open(path, encoding="utf-8", errors="replace") as output:
                    sys.stderr.write(output.read())
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
