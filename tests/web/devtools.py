"""Headless Chromium driven over the DevTools protocol on a pipe, with the standard library only.

Chromium reads commands on its fd 3 and writes replies and events on its fd 4, one JSON
message per NUL byte. A page is reached through a flattened session (Target.attachToTarget),
whose commands and events carry its sessionId. The page's console is kept line by line so a
test can wait for a line instead of sleeping, and dump it when a step fails.
"""

import base64
import fcntl
import json
import os
import shutil
import struct
import subprocess
import tempfile
import threading
import time
import zlib


class StepFailed(Exception):
    """A test step that did not happen in time, or went wrong; the message names the step."""


class DevToolsError(Exception):
    """A protocol command that Chromium answered with an error."""


def find_chromium():
    for name in (os.environ.get("FF_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


class Browser:
    """One Chromium process with its own fresh profile; close() ends it and removes the profile."""

    def __init__(self, chromium=None, extra_args=()):
        chromium = chromium or find_chromium()
        if not chromium:
            raise StepFailed("launch: no chromium on PATH (scripts/setup installs it)")
        self.profile = tempfile.mkdtemp(prefix="ff_chromium_")
        to_child_r, self._to_child = os.pipe()
        self._from_child, from_child_w = os.pipe()

        def child_fds():
            # The protocol's fixed descriptors: the child reads on 3 and writes on 4. Moved out of
            # the way first, since either pipe end may itself be 3 or 4.
            read_end = fcntl.fcntl(to_child_r, fcntl.F_DUPFD, 10)
            write_end = fcntl.fcntl(from_child_w, fcntl.F_DUPFD, 10)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)

        args = [chromium, "--headless=new", "--no-sandbox", "--enable-unsafe-swiftshader",
                "--remote-debugging-pipe", "--user-data-dir=" + self.profile, "--no-first-run",
                "--no-default-browser-check", "--mute-audio", "--disable-extensions",
                "--disable-background-networking", "--disable-background-timer-throttling",
                "--disable-backgrounding-occluded-windows", "--disable-renderer-backgrounding",
                "--disable-component-update", "--disable-sync", "--password-store=basic",
                *extra_args, "about:blank"]
        self._stderr = tempfile.TemporaryFile()
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self._stderr, stderr=self._stderr,
                                        preexec_fn=child_fds, pass_fds=(3, 4))
        os.close(to_child_r)
        os.close(from_child_w)
        self._lock = threading.Condition()
        self._next_id = 0
        self._replies = {}
        self._listeners = []
        self._closed = False
        self._reader = threading.Thread(target=self._read_loop, daemon=True)
        self._reader.start()

    # Protocol plumbing.

    def _read_loop(self):
        buffer = b""
        while True:
            try:
                chunk = os.read(self._from_child, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                break
            buffer += chunk
            *messages, buffer = buffer.split(b"\0")
            for raw in messages:
                self._dispatch(json.loads(raw))
        with self._lock:
            self._closed = True
            self._lock.notify_all()

    def _dispatch(self, message):
        if "id" in message:
            with self._lock:
                self._replies[message["id"]] = message
                self._lock.notify_all()
            return
        for listener in list(self._listeners):
            listener(message.get("sessionId"), message["method"], message.get("params", {}))

    def listen(self, callback):
        """callback(session_id, method, params) for every event, on the reader thread."""
        self._listeners.append(callback)

    def send(self, method, params=None, session_id=None, timeout=30):
        with self._lock:
            self._next_id += 1
            command_id = self._next_id
        message = {"id": command_id, "method": method, "params": params or {}}
        if session_id:
            message["sessionId"] = session_id
        try:
            os.write(self._to_child, json.dumps(message).encode() + b"\0")
        except OSError as error:
            raise DevToolsError(f"{method}: chromium is gone ({error})") from error
        deadline = time.monotonic() + timeout
        with self._lock:
            while command_id not in self._replies:
                left = deadline - time.monotonic()
                if self._closed:
                    raise DevToolsError(f"{method}: chromium closed the pipe")
                if left <= 0:
                    raise DevToolsError(f"{method}: no answer in {timeout} s")
                self._lock.wait(left)
            reply = self._replies.pop(command_id)
        if "error" in reply:
            raise DevToolsError(f"{method}: {reply['error'].get('message')} {reply['error'].get('data', '')}".strip())
        return reply.get("result", {})

    def new_page(self):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        return Page(self, target, session)

    def stderr_text(self):
        if self._stderr.closed:
            return ""
        self._stderr.seek(0)
        return self._stderr.read().decode(errors="replace")

    def close(self):
        if self.process.poll() is None:
            try:
                self.send("Browser.close", timeout=5)
            except DevToolsError:
                pass
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        for fd in (self._to_child, self._from_child):
            try:
                os.close(fd)
            except OSError:
                pass
        self._stderr.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Page:
    """A tab: its console as lines, touches in CSS pixels, screenshots, script evaluation."""

    def __init__(self, browser, target_id, session_id):
        self.browser = browser
        self.target_id = target_id
        self.session = session_id
        self.lines = []      # every console line, in order: (kind, text)
        self.failures = []   # uncaught exceptions and error log entries
        self._cond = threading.Condition()
        browser.listen(self._on_event)
        for domain in ("Runtime", "Page", "Log"):
            self.send(domain + ".enable")

    def send(self, method, params=None, timeout=30):
        return self.browser.send(method, params, self.session, timeout)

    def _on_event(self, session, method, params):
        if session != self.session:
            return
        with self._cond:
            if method == "Runtime.consoleAPICalled":
                text = " ".join(_remote_text(a) for a in params.get("args", []))
                for line in text.split("\n"):
                    self.lines.append((params.get("type", "log"), line))
            elif method == "Runtime.exceptionThrown":
                details = params["exceptionDetails"]
                text = details.get("exception", {}).get("description") or details.get("text", "")
                self.failures.append("uncaught exception: " + text)
                self.lines.append(("exception", text))
            elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
                entry = params["entry"]
                self.lines.append(("browser-error", f"{entry.get('text', '')} {entry.get('url', '')}".strip()))
            elif method == "Page.loadEventFired":
                self.lines.append(("page", "load event"))
            self._cond.notify_all()

    # Waiting on the console.

    def mark(self):
        """An index into the console: waits from here on see only later lines."""
        with self._cond:
            return len(self.lines)

    def wait_line(self, step, predicate, timeout, since=0, fail_on_exception=True):
        """The first console line from `since` on for which predicate(text) is truthy; returns
        (index, predicate's value). Fails the step on timeout or on an uncaught exception."""
        deadline = time.monotonic() + timeout
        index = since
        with self._cond:
            while True:
                while index < len(self.lines):
                    value = predicate(self.lines[index][1])
                    index += 1
                    if value:
                        return index, value
                if fail_on_exception and self.failures:
                    raise StepFailed(f"{step}: the page failed: {self.failures[0]}")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise StepFailed(f"{step}: not seen within {timeout} s")
                if self.browser._closed:
                    raise StepFailed(f"{step}: chromium exited")
                self._cond.wait(min(left, 1.0))

    def dump_console(self, limit=400):
        with self._cond:
            shown = self.lines[-limit:]
            skipped = len(self.lines) - len(shown)
        out = [f"--- page console ({len(self.lines)} lines{', last %d shown' % limit if skipped else ''}) ---"]
        out += [f"[{kind}] {text}" for kind, text in shown]
        out += ["--- page failures ---"] + (self.failures or ["none"])
        return "\n".join(out)

    # Screen, navigation and input.

    def phone_screen(self, width, height, scale):
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": True,
                   "screenOrientation": {"type": "portraitPrimary", "angle": 0}})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def add_script_on_load(self, source):
        self.send("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def navigate(self, url):
        reply = self.send("Page.navigate", {"url": url})
        if reply.get("errorText"):
            raise StepFailed(f"open {url}: {reply['errorText']}")

    def evaluate(self, expression, await_promise=False, timeout=30):
        reply = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                               "awaitPromise": await_promise}, timeout)
        if "exceptionDetails" in reply:
            details = reply["exceptionDetails"]
            raise DevToolsError(details.get("exception", {}).get("description") or details.get("text"))
        return reply["result"].get("value")

    def wait_value(self, step, expression, timeout, interval=0.1):
        """Polls a page expression until it is truthy; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if self.failures:
                raise StepFailed(f"{step}: the page failed: {self.failures[0]}")
            if time.monotonic() > deadline:
                raise StepFailed(f"{step}: not so within {timeout} s ({expression} is {value!r})")
            time.sleep(interval)

    def next_frame(self, timeout=30):
        """Returns once the page has drawn one more animation frame."""
        self.evaluate("new Promise(r => (window.__ffRawRaf || requestAnimationFrame)(() => r(0)))",
                      await_promise=True, timeout=timeout)

    def touch(self, kind, x, y, touch_id=0):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": touch_id, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, x, y, frames_held=3):
        self.touch("touchStart", x, y)
        for _ in range(frames_held):
            self.next_frame()
        self.touch("touchEnd", x, y)

    def stroke(self, points):
        """A finger drawn through points (CSS pixels), one point an animation frame, so the page
        sees the same path whatever its frame rate."""
        self.touch("touchStart", *points[0])
        self.next_frame()
        for point in points[1:]:
            self.touch("touchMove", *point)
            self.next_frame()
        self.touch("touchEnd", *points[-1])
        self.next_frame()

    def screenshot(self):
        """The page as PNG bytes."""
        return base64.b64decode(self.send("Page.captureScreenshot", {"format": "png"}, timeout=60)["data"])


def _remote_text(obj):
    if "value" in obj:
        value = obj["value"]
        return value if isinstance(value, str) else json.dumps(value)
    return obj.get("description", obj.get("type", ""))


def png_pixels(data):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG, as Chromium writes them."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"unsupported PNG (depth {depth}, colour type {colour}, interlace {interlace})")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def picture_stats(data, step=2):
    """What says a screenshot shows something: the luminance's standard deviation (0 to 255),
    the share of the most common colour, and the number of distinct colours (every `step`th
    pixel of every `step`th row)."""
    _, _, rows = png_pixels(data)
    counts, lum = {}, []
    for row in rows[::step]:
        for pixel in row[::step]:
            counts[pixel] = counts.get(pixel, 0) + 1
            lum.append(0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2])
    mean = sum(lum) / len(lum)
    deviation = (sum((v - mean) ** 2 for v in lum) / len(lum)) ** 0.5
    return {"deviation": deviation, "top_share": max(counts.values()) / len(lum), "colours": len(counts)}


def looks_blank(stats):
    """True for a picture of one flat colour or nearly: a black or cleared canvas, a page that
    drew nothing. A game screen has texture, several colours and no colour over most of it."""
    return stats["deviation"] < 12 or stats["top_share"] > 0.6 or stats["colours"] < 64
