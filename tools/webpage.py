"""The browser build in headless Chromium, for the web tests and scripts: a
static server on 127.0.0.1, Debian's Chromium, and puppeteer-core (from npm,
at the version tools/webdriver/package-lock.json pins) driving a page through
tools/webdriver/driver.js.

Every process started here (server, Chromium with its children, node) is
ended by its pid, or Chromium's process group, when the session closes.

    with WebSession(build_dir) as web:
        page = web.open(1280, 720)
        page.key("Enter")
        image = page.screenshot()

`python3 -m tools.webpage install DEST` installs puppeteer-core into DEST
(npm ci, never a browser download); WebSession finds it through
TEATABLE_WEB_NODE_MODULES or build/web-node.
"""

import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

from tools import processes, program
from tools.image import Image
from tools.xsession import SessionError

DRIVER_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "webdriver")
DEFAULT_NODE_DIR = os.path.join(program.BUILD, "web-node")
CHROMIUM = "/usr/bin/chromium"

# Headless, no GPU (WebGL on SwiftShader, opted in), and nothing that reaches
# for the network: without these Chromium keeps trying services it cannot reach.
CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-default-apps", "--disable-extensions", "--no-default-browser-check",
    "--force-color-profile=srgb", "--mute-audio", "--remote-debugging-port=0",
]


def install_puppeteer(dest):
    """npm ci of tools/webdriver's lockfile into dest, unless already there."""
    lock = os.path.join(DRIVER_DIR, "package-lock.json")
    with open(lock, "rb") as f:
        wanted = f.read()
    stamp = os.path.join(dest, "node_modules", ".teatable-lock")
    if os.path.exists(stamp):
        with open(stamp, "rb") as f:
            if f.read() == wanted:
                return
    os.makedirs(dest, exist_ok=True)
    for name in ("package.json", "package-lock.json"):
        shutil.copy(os.path.join(DRIVER_DIR, name), dest)
    env = dict(os.environ, PUPPETEER_SKIP_DOWNLOAD="1", PUPPETEER_SKIP_CHROME_DOWNLOAD="1")
    subprocess.run(["npm", "ci", "--ignore-scripts", "--no-audit", "--no-fund"], cwd=dest,
                   env=env, check=True, stdout=sys.stderr)
    with open(stamp, "wb") as f:
        f.write(wanted)


def node_modules():
    path = os.environ.get("TEATABLE_WEB_NODE_MODULES") or os.path.join(DEFAULT_NODE_DIR,
                                                                      "node_modules")
    if not os.path.isdir(os.path.join(path, "puppeteer-core")):
        raise SessionError(f"no puppeteer-core in {path}: run python3 -m tools.webpage install")
    return path


def _wait_for(predicate, timeout, what, proc=None):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if proc is not None and proc.poll() is not None:
            raise SessionError(f"{what}: the process ended ({proc.returncode})")
        if time.monotonic() > deadline:
            raise SessionError(f"{what}: nothing within {timeout:g} s")
        time.sleep(0.05)


class StaticServer:
    """Python's http.server for one folder on 127.0.0.1, on a free port."""

    def __init__(self, folder):
        self.folder = folder
        self.proc = None
        self.url = None

    def __enter__(self):
        self.proc = subprocess.Popen(
            [sys.executable, "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
             "--directory", self.folder],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
            start_new_session=True)
        try:
            line = self.proc.stdout.readline()  # "Serving HTTP on 127.0.0.1 port N (...) ..."
            port = int(line.split(" port ")[1].split()[0])
        except (IndexError, ValueError):
            self.close()
            raise SessionError(f"http.server said {line!r}") from None
        self.url = f"http://127.0.0.1:{port}/"
        return self

    def close(self):
        if self.proc is not None:
            processes.end(self.proc, group=True)
            self.proc.stdout.close()
            self.proc = None

    def __exit__(self, *exc):
        self.close()
        return False


class Chromium:
    """Headless Chromium with a fresh profile, its DevTools endpoint known."""

    def __init__(self, extra_flags=()):
        self.extra_flags = list(extra_flags)
        self.proc = None
        self.profile = None
        self.endpoint = None
        self.started = None

    def __enter__(self):
        self.profile = tempfile.mkdtemp(prefix="teatable-chromium-")
        self.started = time.monotonic()
        self.proc = subprocess.Popen(
            [CHROMIUM, *CHROMIUM_FLAGS, *self.extra_flags, f"--user-data-dir={self.profile}",
             "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
            start_new_session=True)
        try:
            port_file = os.path.join(self.profile, "DevToolsActivePort")

            def endpoint():
                try:
                    with open(port_file) as f:
                        lines = f.read().split("\n")
                except FileNotFoundError:
                    return None
                if len(lines) < 2 or not lines[1]:
                    return None
                return f"ws://127.0.0.1:{lines[0]}{lines[1]}"

            self.endpoint = _wait_for(endpoint, 60, "Chromium's DevTools endpoint", self.proc)
        except BaseException:
            self.close()
            raise
        return self

    def close(self):
        processes.end(self.proc, group=True)
        self.proc = None
        if self.profile:
            shutil.rmtree(self.profile, ignore_errors=True)
            self.profile = None

    def __exit__(self, *exc):
        self.close()
        return False


class Page:
    """One page of the program, driven through driver.js."""

    def __init__(self, session, width, height, first_frame_ms):
        self.session = session
        self.width, self.height = width, height
        self.first_frame_ms = first_frame_ms

    def eval(self, expr):
        return self.session.request("eval", expr=expr)

    def key(self, key, *modifiers):
        self.session.request("key", key=key, modifiers=list(modifiers))

    def move(self, x, y):
        self.session.request("move", x=x, y=y)

    def click(self, x, y, button="left"):
        self.session.request("click", x=x, y=y, button=button)

    def drag(self, to_x, to_y, button="left"):
        self.session.request("down", button=button)
        self.move(to_x, to_y)
        self.session.request("up", button=button)

    def resize(self, width, height):
        self.session.request("resize", width=width, height=height)
        self.width, self.height = width, height

    def frames(self):
        """Frames drawn so far (each begins with a clear)."""
        return self.eval("window.__teatableFrames")

    def wait_frames(self, count, timeout=10.0):
        """Waits until count more frames have been drawn."""
        target = self.frames() + count
        _wait_for(lambda: self.frames() >= target, timeout, f"{count} more frames")

    def ended(self):
        """The exit status the page shows the program ended with, or None."""
        status = self.eval("document.documentElement.dataset.exitStatus ?? null")
        return None if status is None else int(status)

    def wait_ended(self, timeout=5.0):
        _wait_for(lambda: self.ended() is not None, timeout, "the program's end")
        return self.ended()

    def errors(self):
        """Console errors and uncaught exceptions so far."""
        return [m for m in self.session.request("messages")
                if m["type"] in ("error", "pageerror", "assert")]

    def screenshot(self):
        """The page as an RGB Image (PNG through ImageMagick)."""
        with tempfile.TemporaryDirectory() as tmp:
            png = os.path.join(tmp, "page.png")
            self.save_png(png)
            image = Image.read_png(png)
        if (image.width, image.height) != (self.width, self.height):
            raise SessionError(f"the page's screenshot is {image.width}x{image.height}, "
                               f"not {self.width}x{self.height}")
        return image

    def save_png(self, path):
        self.session.request("screenshot", path=os.path.abspath(path))


class WebSession:
    """A static server for a build folder, Chromium and the node driver."""

    def __init__(self, folder, chromium_flags=()):
        self.folder = folder
        self.chromium_flags = chromium_flags
        self.server = self.browser = self.driver = None

    def __enter__(self):
        try:
            self.server = StaticServer(self.folder).__enter__()
            self.browser = Chromium(self.chromium_flags).__enter__()
            env = dict(os.environ, NODE_PATH=node_modules())
            self.driver = subprocess.Popen(
                ["node", os.path.join(DRIVER_DIR, "driver.js"), self.browser.endpoint],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env,
                start_new_session=True)
        except BaseException:
            self.close()
            raise
        return self

    # No request takes this long: past it the driver is taken to hang, and the
    # test fails with its processes ended rather than running into CTest's limit.
    REQUEST_TIMEOUT_S = 120

    def request(self, op, **args):
        self.driver.stdin.write(json.dumps({"op": op, **args}) + "\n")
        self.driver.stdin.flush()
        # One answer a line, read once it is there; nothing is left buffered between.
        ready, _, _ = select.select([self.driver.stdout], [], [], self.REQUEST_TIMEOUT_S)
        if not ready:
            raise SessionError(f"the page driver did not answer {op} within "
                               f"{self.REQUEST_TIMEOUT_S} s")
        line = self.driver.stdout.readline()
        if not line:
            raise SessionError(f"the page driver ended ({self.driver.poll()}) on {op}")
        answer = json.loads(line)
        if not answer["ok"]:
            raise SessionError(f"{op}: {answer['error']}")
        return answer.get("value")

    def open(self, width, height, page="index.html", timeout_s=30):
        """Opens the page at this window size; returns once it drew a frame."""
        ms = self.request("open", url=self.server.url + page, width=width, height=height,
                          timeoutMs=int(timeout_s * 1000))
        return Page(self, width, height, ms)

    def close(self):
        if self.driver is not None:
            try:
                self.driver.stdin.close()
            except OSError:
                pass
            processes.end(self.driver, group=True)
            self.driver.stdout.close()
            self.driver = None
        if self.browser is not None:
            self.browser.close()
            self.browser = None
        if self.server is not None:
            self.server.close()
            self.server = None

    def __exit__(self, *exc):
        self.close()
        return False


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "install":
        sys.exit("usage: python3 -m tools.webpage install DEST")
    install_puppeteer(sys.argv[2])
