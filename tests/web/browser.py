"""Headless Chromium driven live through the DevTools protocol (Debian's chromium and
python3-websocket): a phone-sized page with touch, console capture, real touch events, script
evaluation and screenshots. No virtual time: headless Chromium draws no frames under it."""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request
from pathlib import Path

import websocket  # python3-websocket

PHONE = {"width": 360, "height": 740, "deviceScaleFactor": 3, "mobile": True}


def find_chromium() -> str:
    """POMELIX_CHROMIUM, else chromium on PATH."""
    for candidate in (os.environ.get("POMELIX_CHROMIUM"), shutil.which("chromium"), shutil.which("chromium-browser")):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    raise RuntimeError("no chromium found: install Debian's chromium or set POMELIX_CHROMIUM")


class BrowserError(RuntimeError):
    pass


class Browser:
    """One Chromium with one page, its console captured unless console=False. Use as a context
    manager; close() ends the process it started."""

    def __init__(self, timeout: float = 60.0, console: bool = True):
        self.timeout = timeout
        self.profile = tempfile.mkdtemp(prefix="pomelix-chromium-")
        args = [find_chromium(), "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-extensions",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--autoplay-policy=user-gesture-required", "--remote-debugging-port=0",
                f"--user-data-dir={self.profile}", "about:blank"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to start as root otherwise
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.events = []
        self.console = []      # (level, text)
        self.exceptions = []   # uncaught page errors
        self._lock = threading.Condition()
        self._replies = {}
        self._next_id = 0
        self.ws = websocket.create_connection(self._page_socket(), timeout=timeout, suppress_origin=True)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        # Reporting the console costs the page time for every line it logs: measurements leave it off.
        for domain in ("Page", "Runtime", "Log") if console else ("Page",):
            self.call(domain + ".enable")

    def _page_socket(self) -> str:
        port_file = Path(self.profile) / "DevToolsActivePort"
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise BrowserError(f"chromium exited with {self.process.returncode}")
            if port_file.is_file():
                lines = port_file.read_text().split()
                if lines:
                    try:
                        with urllib.request.urlopen(f"http://127.0.0.1:{lines[0]}/json/list", timeout=5) as r:
                            pages = [t for t in json.load(r) if t.get("type") == "page"]
                        if pages:
                            return pages[0]["webSocketDebuggerUrl"]
                    except OSError:
                        pass
            time.sleep(0.05)
        raise BrowserError("chromium's DevTools did not come up")

    def _read(self):
        while True:
            try:
                message = json.loads(self.ws.recv())
            except Exception:  # the socket closed
                with self._lock:
                    self._lock.notify_all()
                return
            with self._lock:
                if "id" in message:
                    self._replies[message["id"]] = message
                else:
                    self._record(message)
                self._lock.notify_all()

    def _record(self, message):
        method, params = message.get("method"), message.get("params", {})
        self.events.append(message)
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append((params.get("type"), text))
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            self.exceptions.append(details.get("exception", {}).get("description") or details.get("text"))
        elif method == "Log.entryAdded":
            entry = params.get("entry", {})
            self.console.append((entry.get("level"), entry.get("text")))

    def call(self, method: str, **params):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        self.ws.send(json.dumps({"id": ident, "method": method, "params": params}))
        deadline = time.monotonic() + self.timeout
        with self._lock:
            while ident not in self._replies:
                left = deadline - time.monotonic()
                if left <= 0 or not self._reader.is_alive():
                    raise BrowserError(f"{method}: no answer")
                self._lock.wait(left)
            reply = self._replies.pop(ident)
        if "error" in reply:
            raise BrowserError(f"{method}: {reply['error']}")
        return reply.get("result", {})

    def phone(self):
        """360x740 CSS pixels at device pixel ratio 3, with touch."""
        self.call("Emulation.setDeviceMetricsOverride", **PHONE)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def navigate(self, url: str):
        self.call("Page.navigate", url=url)

    def evaluate(self, expression: str, await_promise: bool = False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise BrowserError(f"{expression}: {result['exceptionDetails'].get('exception', {}).get('description')}")
        return result.get("result", {}).get("value")

    def wait_for(self, expression: str, timeout: float, what: str):
        """Evaluates expression until it is truthy; returns its value. Fails after timeout seconds."""
        deadline = time.monotonic() + timeout
        last_error = None
        while time.monotonic() < deadline:
            try:
                value = self.evaluate(expression)
                if value:
                    return value
            except BrowserError as error:  # the page is still loading
                last_error = error
            time.sleep(0.1)
        raise BrowserError(f"timed out after {timeout:.0f} s waiting for {what}" +
                           (f" ({last_error})" if last_error else ""))

    def touch(self, kind: str, points):
        """A real touch event: kind is touchStart, touchMove, touchEnd or touchCancel; points in CSS pixels."""
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)])

    def screenshot(self, path: Path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        path.write_bytes(base64.b64decode(data))

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Server:
    """scripts/web/serve.py on an ephemeral loopback port; close() ends it."""

    def __init__(self, site: Path, serve_script: Path, isolate: bool = False):
        self.process = subprocess.Popen(["/usr/bin/python3", str(serve_script), str(site), "127.0.0.1:0"] +
                                        (["--isolate"] if isolate else []),
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                        env=dict(os.environ, POMELIX_SERVE_QUIET="1"))
        line = self.process.stdout.readline()
        if not line.startswith("serving "):
            self.close()
            raise BrowserError(f"the server did not start: {line!r}")
        self.url = line.split()[1]

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
