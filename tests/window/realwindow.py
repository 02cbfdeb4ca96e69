"""The game in a real X window under Xvfb, driven from outside with xdotool as a person would.

A Display is an Xvfb server on a display number it picks itself (-displayfd). A Game runs the
pomelix binary on it with --state-changes and collects the STATE lines it prints, so that a check
waits on the game's own state instead of on time. Positions in STATE lines are picture pixels
(origin bottom-left, y up); to_window maps them through the letterbox the line reports.
"""

import json
import os
import select
import shutil
import subprocess
import tempfile
import threading
import time

import xshot

# A loaded 2-core machine renders slowly in software; every wait is generous and ends early.
WAIT_SECONDS = 180


class Failure(Exception):
    pass


def missing_tools():
    return [tool for tool in ("Xvfb", "openbox", "xdotool", "xwd", "xprop", "xwininfo") if shutil.which(tool) is None]


def end_process(proc, seconds=30):
    """Asks a process to end, and makes it end when it does not within `seconds`."""
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


class Display:
    """Xvfb with a window manager (openbox): title bars, frame extents and fullscreen as on a desktop."""

    def __init__(self, width, height, log_dir):
        self.log = open(os.path.join(log_dir, "xvfb-%dx%d.log" % (width, height)), "wb")
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height), "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=self.log, stderr=self.log, stdin=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 60
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or self.proc.poll() is not None:
                self.stop()
                raise Failure("Xvfb did not start (see %s)" % self.log.name)
            ready, _, _ = select.select([read_end], [], [], left)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()
        self.width, self.height = width, height
        home = tempfile.mkdtemp(prefix="wm-", dir=log_dir)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=self.log, stderr=self.log,
                                   stdin=subprocess.DEVNULL,
                                   env=dict(os.environ, DISPLAY=self.name, HOME=home, XDG_CONFIG_HOME=home,
                                            XDG_CACHE_HOME=home))
        deadline = time.monotonic() + WAIT_SECONDS
        while "window id" not in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK"):
            if time.monotonic() > deadline or self.wm.poll() is not None:
                self.stop()
                raise Failure("the window manager did not start (see %s)" % self.log.name)
            time.sleep(0.1)

    def stop(self):
        end_process(getattr(self, "wm", None))
        end_process(self.proc)
        self.log.close()

    def xdotool(self, *args, timeout=60):
        done = subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True, timeout=timeout,
                              env=dict(os.environ, DISPLAY=self.name))
        if done.returncode != 0:
            raise Failure("xdotool %s failed: %s" % (" ".join(map(str, args)), done.stderr.decode("utf-8", "replace")))
        return done.stdout.decode()

    def xprop(self, window, prop, length=None):
        """xprop's text of one property; length limits the bytes read (an icon's size is its first 8)."""
        extra = ["-len", str(length)] if length else []
        target = ["-root"] if window == "-root" else ["-id", str(window)]
        done = subprocess.run(["xprop", "-display", self.name] + target + extra + [prop],
                              capture_output=True, timeout=60)
        return done.stdout.decode("utf-8", "replace")

    def screenshot(self):
        return xshot.grab_root(self.name)


class Game:
    def __init__(self, display, binary, args, work_dir, name):
        self.display = display
        self.name = name
        self.data_dir = tempfile.mkdtemp(prefix="data-", dir=work_dir)
        self.err_path = os.path.join(work_dir, name + ".stderr.txt")
        self.out_path = os.path.join(work_dir, name + ".stdout.txt")
        self.err = open(self.err_path, "wb")
        self.out = open(self.out_path, "w", encoding="utf-8")
        env = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        # A sanitizer build keeps every AddressSanitizer check but the leak check at exit: with a
        # real window the desktop's libraries (D-Bus under SDL, the GL driver) leak at exit, and
        # the leak tracer crashes on the driver's threads. Our own leaks are found by the headless
        # sanitizer runs and the soak.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
        self.proc = subprocess.Popen([binary, "--data-dir", self.data_dir, "--seed", "7", "--state-changes"] + args,
                                     stdout=subprocess.PIPE, stderr=self.err, stdin=subprocess.DEVNULL, env=env)
        self.states = []
        self.cond = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.window = None

    def _read(self):
        for raw in self.proc.stdout:
            line = raw.decode("utf-8", "replace")
            self.out.write(line)
            self.out.flush()
            if not line.startswith("STATE "):
                continue
            try:
                state = json.loads(line[6:])
            except ValueError:
                continue
            with self.cond:
                self.states.append(state)
                self.cond.notify_all()
        with self.cond:
            self.cond.notify_all()

    def mark(self):
        """Index of the next STATE line: wait(..., after=mark) looks only at lines printed later."""
        with self.cond:
            return len(self.states)

    def states_since(self, mark):
        with self.cond:
            return list(self.states[mark:])

    def last(self):
        with self.cond:
            return self.states[-1] if self.states else None

    def wait(self, what, pred, after=0, timeout=WAIT_SECONDS):
        """The first STATE line from index `after` on for which pred is true."""
        deadline = time.monotonic() + timeout
        index = after
        with self.cond:
            while True:
                while index < len(self.states):
                    state = self.states[index]
                    index += 1
                    if pred(state):
                        return state
                if self.proc.poll() is not None and not self.reader.is_alive():
                    raise Failure("%s: the game exited (status %s) while waiting for %s; see %s" %
                                  (self.name, self.proc.returncode, what, self.err_path))
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Failure("%s: no state with %s within %d s; last: %s" %
                                  (self.name, what, timeout, summary(self.states[-1] if self.states else None)))
                self.cond.wait(min(left, 1.0))

    def wait_log(self, text, timeout=WAIT_SECONDS):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with open(self.err_path, "rb") as f:
                if text.encode() in f.read():
                    return
            if self.proc.poll() is not None:
                raise Failure("%s: the game exited while waiting for the log line %r" % (self.name, text))
            time.sleep(0.1)
        raise Failure("%s: no log line %r within %d s" % (self.name, text, timeout))

    def find_window(self):
        out = self.display.xdotool("search", "--sync", "--onlyvisible", "--pid", self.proc.pid, timeout=WAIT_SECONDS)
        ids = out.split()
        if not ids:
            raise Failure("%s: no window of the game" % self.name)
        self.window = ids[0]
        return self.window

    def frame_extents(self):
        """(left, right, top, bottom) of the window manager's frame around the window."""
        text = self.display.xprop(self.window, "_NET_FRAME_EXTENTS")
        if "=" not in text:
            return 0, 0, 0, 0
        return tuple(int(v) for v in text.split("=", 1)[1].split(","))

    def geometry(self):
        """(x, y, width, height) of the window's client area on the X screen (xwininfo's absolute
        corner: xdotool counts a window manager's frame offset twice)."""
        done = subprocess.run(["xwininfo", "-display", self.display.name, "-id", str(self.window)],
                              capture_output=True, timeout=60)
        values = {}
        for line in done.stdout.decode("utf-8", "replace").splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        try:
            return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), int(values["Width"]),
                    int(values["Height"]))
        except (KeyError, ValueError):
            raise Failure("%s: xwininfo gave no geometry: %s" % (self.name, done.stderr.decode("utf-8", "replace")))

    def press(self, state, rect, hold_seconds):
        """A real mouse press held hold_seconds at the centre of a picture rectangle of `state`."""
        x, y = to_window(state, rect[0] + rect[2] / 2, rect[1] + rect[3] / 2)
        self.display.xdotool("mousemove", "--window", self.window, x, y, "sleep", "0.05",
                             "mousedown", "1", "sleep", "%.3f" % hold_seconds, "mouseup", "1")

    def press_and_wait(self, state, rect, what, pred, hold_seconds):
        """press, then the first later STATE line for which pred is true."""
        m = self.mark()
        self.press(state, rect, hold_seconds)
        return self.wait(what, pred, after=m)

    def drag(self, state, start, end, seconds, steps=8):
        """A held mouse moved from one picture point to another in `steps` moves over `seconds`."""
        x0, y0 = to_window(state, *start)
        x1, y1 = to_window(state, *end)
        args = ["mousemove", "--window", self.window, x0, y0, "sleep", "0.05", "mousedown", "1"]
        for i in range(1, steps + 1):
            args += ["sleep", "%.3f" % (seconds / steps), "mousemove", "--window", self.window,
                     round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps)]
        self.display.xdotool(*(args + ["mouseup", "1"]))

    def key(self, name):
        self.display.xdotool("windowfocus", "--sync", self.window, "key", name)

    def stop(self):
        """Asks the game to quit (SIGTERM, which SDL turns into a quit event) and returns its exit status."""
        end_process(self.proc, 60)
        self.reader.join(timeout=30)
        self.err.close()
        self.out.close()
        return self.proc.returncode


def to_window(state, px, py):
    """Picture pixels (y up) of a STATE line to the window's own coordinates (y down)."""
    screen = state["screen"]
    sw, sh = screen["surface"]
    x0, y0, _, _ = screen["picture"]
    ww, wh = screen["window"]
    return round((px + x0) * ww / sw), round((sh - (py + y0)) * wh / sh)


def button(state, suffix):
    """The pressable button whose path ends with suffix, or None."""
    for b in state.get("buttons", []):
        if b["path"].endswith(suffix):
            return b
    return None


def summary(state):
    if not state:
        return "none"
    keys = ("watch", "scene", "gameStep", "dialogs", "ad", "screen")
    short = {k: state.get(k) for k in keys if k in state}
    short["buttons"] = [b["path"] for b in state.get("buttons", [])]
    return json.dumps(short)
