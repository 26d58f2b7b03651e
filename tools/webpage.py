"""The browser build in a browser, for the web tests and scripts: a static
server on 127.0.0.1, Debian's Chromium (headless) or Firefox ESR (windowed in
a private Xvfb with openbox: headless Firefox has no WebGL here), and
puppeteer-core (from npm, at the version tools/webdriver/package-lock.json
pins) driving a page through tools/webdriver/driver.js, over the DevTools
protocol for Chromium and WebDriver BiDi for Firefox.

Every process started here (server, the browser with its children, its X
session, node) is ended by its pid, or its process group, when the session
closes.

    with WebSession(build_dir) as web:            # or browser="firefox"
        page = web.open(1280, 720)
        page.key("Enter")
        image = page.screenshot()

`python3 -m tools.webpage install DEST` installs puppeteer-core into DEST
(npm ci, never a browser download); WebSession finds it through
TEATABLE_WEB_NODE_MODULES or build/web-node.
"""

import json
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

from tools import processes, program
from tools.image import Image
from tools.xsession import SessionError, XSession, wait_for

DRIVER_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "webdriver")
DEFAULT_NODE_DIR = os.path.join(program.BUILD, "web-node")
CHROMIUM = "/usr/bin/chromium"
FIREFOX = "/usr/bin/firefox-esr"
BROWSERS = ("chromium", "firefox")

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


class _Browser:
    """What every browser here has: its process group, its fresh profile and,
    when windowed, its private X session; close() ends and removes them."""

    x = proc = profile = None

    def close(self):
        # The profile is deleted next: nothing of the browser's is worth the
        # seconds a SIGTERM gives it to save (Firefox takes five).
        processes.kill(self.proc, group=True)
        self.proc = None
        if self.x is not None:
            self.x.close()
            self.x = None
        if self.profile:
            shutil.rmtree(self.profile, ignore_errors=True)
            self.profile = None

    def __exit__(self, *exc):
        self.close()
        return False


class Chromium(_Browser):
    """Headless Chromium with a fresh profile, its DevTools endpoint known; or,
    windowed, Chromium in a window on a private Xvfb with openbox, where real
    key presses (xdotool) reach it as a visitor's do."""

    def __init__(self, extra_flags=(), windowed=False):
        self.extra_flags = list(extra_flags)
        self.windowed = windowed
        self.x = None
        self.proc = None
        self.profile = None
        self.endpoint = None
        self.started = None

    def __enter__(self):
        self.profile = tempfile.mkdtemp(prefix="teatable-chromium-")
        self.started = time.monotonic()
        flags = list(CHROMIUM_FLAGS)
        env = None
        if self.windowed:
            flags.remove("--headless")
            flags += ["--ozone-platform=x11", "--window-position=0,0", "--window-size=1920,1080",
                      "--password-store=basic"]
            self.x = XSession(1920, 1080).__enter__()
            env = self.x.env()
        self.proc = subprocess.Popen(
            [CHROMIUM, *flags, *self.extra_flags, f"--user-data-dir={self.profile}",
             "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
            env=env, start_new_session=True)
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

            self.endpoint = wait_for(endpoint, 60, "Chromium's DevTools endpoint", self.proc)
        except BaseException:
            self.close()
            raise
        return self



# A quiet Firefox for automation: no first-run pages, updates, telemetry or
# network services, and full screen at once, without its notice or transition.
FIREFOX_PREFS = {
    "remote.prefs.recommended": True,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.page": 0,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "app.normandy.enabled": False,
    "messaging-system.rsexperimentloader.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "extensions.update.enabled": False,
    # Nor the background work of a first start, which a throwaway profile
    # pays every time: the new-tab page loaded ahead, search, region and
    # remote-settings updates, telemetry, studies, a spare content process.
    "browser.newtabpage.enabled": False,
    "browser.newtab.preload": False,
    "browser.newtabpage.activity-stream.feeds.system.topstories": False,
    "browser.newtabpage.activity-stream.feeds.section.topstories": False,
    "browser.newtabpage.activity-stream.feeds.telemetry": False,
    "browser.newtabpage.activity-stream.telemetry": False,
    "browser.topsites.contile.enabled": False,
    "browser.search.update": False,
    "browser.region.update.enabled": False,
    "browser.region.network.url": "",
    "browser.urlbar.quicksuggest.enabled": False,
    "browser.discovery.enabled": False,
    "browser.pagethumbnails.capturing_disabled": True,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.safebrowsing.blockedURIs.enabled": False,
    "services.settings.server": "data:,#remote-settings-dummy/v1",
    "toolkit.telemetry.enabled": False,
    "toolkit.telemetry.unified": False,
    "toolkit.telemetry.archive.enabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "app.shield.optoutstudies.enabled": False,
    "media.gmp-manager.updateEnabled": False,
    "identity.fxaccounts.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "extensions.systemAddon.update.enabled": False,
    "dom.ipc.processPrelaunch.enabled": False,
    "full-screen-api.warning.timeout": 0,
    "full-screen-api.transition-duration.enter": "0 0",
    "full-screen-api.transition-duration.leave": "0 0",
}


class Firefox(_Browser):
    """Firefox ESR in a window on a private Xvfb (with openbox, which makes a
    window full screen when asked), a fresh profile, its WebDriver BiDi
    endpoint known."""

    def __init__(self, extra_prefs=None):
        self.prefs = dict(FIREFOX_PREFS, **(extra_prefs or {}))
        self.x = self.proc = self.profile = self.endpoint = None

    def __enter__(self):
        try:
            self.x = XSession(1920, 1080).__enter__()
            self.profile = tempfile.mkdtemp(prefix="teatable-firefox-")
            with open(os.path.join(self.profile, "user.js"), "w") as f:
                for name, value in self.prefs.items():
                    f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
            log = os.path.join(self.profile, "stderr.log")
            with open(log, "w") as err:
                self.proc = subprocess.Popen(
                    [FIREFOX, "--no-remote", "--profile", self.profile,
                     "--remote-debugging-port=0", "--width=1920", "--height=1080",
                     "about:blank"],
                    env=self.x.env({"MOZ_CRASHREPORTER_DISABLE": "1"}),
                    stdout=subprocess.DEVNULL, stderr=err, stdin=subprocess.DEVNULL,
                    start_new_session=True)

            def endpoint():
                with open(log) as f:
                    found = re.search(r"WebDriver BiDi listening on (ws://\S+)", f.read())
                return found and found.group(1) + "/session"

            self.endpoint = wait_for(endpoint, 60, "Firefox's WebDriver BiDi endpoint",
                                      self.proc)
        except BaseException:
            self.close()
            raise
        return self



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

    def tap(self, x, y):
        self.session.request("tap", x=x, y=y)

    def swipe(self, points):
        """A finger down at the first point, moved through the others, lifted."""
        self.session.request("swipe", points=[list(p) for p in points])

    def wait(self, expr, timeout=30.0):
        """Waits until the page makes the expression true."""
        self.session.request("wait", expr=expr, timeoutMs=int(timeout * 1000))

    def goto(self, url, wait_for=None, timeout_s=30):
        """Navigates this page; the ms to its first drawn frame, or None."""
        self.first_frame_ms = self.session.request("goto", url=url, waitFor=wait_for,
                                                   timeoutMs=int(timeout_s * 1000))
        return self.first_frame_ms

    def cdp(self, method, **params):
        """A DevTools protocol command on this page (Chromium only)."""
        return self.session.request("cdp", method=method, params=params)

    def accessible(self, selector):
        """The accessibility tree's node for an element: role, name, description."""
        return self.session.request("accessible", selector=selector)

    def fullscreen(self):
        return self.eval("!!document.fullscreenElement")

    def enter_full_screen(self, x, y, tap=False, timeout=10.0):
        """Clicks (or taps) at (x, y) for full screen; returns once the page is
        full screen and the browser has told it so (its fullscreenchange event
        has run), from when on the page hands the pointer's moves to the
        program. document.fullscreenElement alone is set before that event."""
        if self.fullscreen():
            raise SessionError("the page is full screen already")
        self.eval(self._FULL_SCREEN_EVENT % "true")
        (self.tap if tap else self.click)(x, y)
        self.wait("window.__teatableFullscreen && !!document.fullscreenElement", timeout=timeout)

    def leave_full_screen(self, timeout=10.0):
        """Leaves full screen; returns once the browser has told the page so
        (its fullscreenchange event has run). Firefox clears
        document.fullscreenElement at once but fires that event only once the
        window is resized, which may be after the next request for full screen."""
        self.eval(self._FULL_SCREEN_EVENT % "false" + "; document.exitFullscreen()")
        self.wait("window.__teatableFullscreen && !document.fullscreenElement", timeout=timeout)

    # Sets window.__teatableFullscreen once a fullscreenchange event finds the
    # page in full screen (%s: true) or out of it (false): an event still on
    # its way from an earlier change does not count.
    _FULL_SCREEN_EVENT = (
        "window.__teatableFullscreen = false; (() => { const seen = () => { "
        "if (!!document.fullscreenElement === %s) { window.__teatableFullscreen = true; "
        "document.removeEventListener('fullscreenchange', seen); } }; "
        "document.addEventListener('fullscreenchange', seen); })()")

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
        wait_for(lambda: self.frames() >= target, timeout, f"{count} more frames")

    def ended(self):
        """The exit status the page shows the program ended with, or None."""
        status = self.eval("document.documentElement.dataset.exitStatus ?? null")
        return None if status is None else int(status)

    def wait_ended(self, timeout=30.0):
        wait_for(lambda: self.ended() is not None, timeout, "the program's end")
        return self.ended()

    def messages(self):
        """Everything the page printed to the console, and uncaught exceptions,
        so far: [{"type": ..., "text": ...}]."""
        return self.session.request("messages")

    def axe(self, **options):
        """axe-core's violations on the page as it is now."""
        return self.session.request("axe", options=options)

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
    """A static server for a build folder, a browser and the node driver."""

    def __init__(self, folder, chromium_flags=(), browser="chromium", firefox_prefs=None,
                 windowed=False, server=None):
        """windowed: Chromium in a window on a private Xvfb (Firefox always is),
        for real key presses through press(). server: a running server of the
        caller's (tools.webhost), which serves the page at its url, in place
        of a static server for folder; the caller stops it."""
        if browser not in BROWSERS:
            raise SessionError(f"no browser {browser!r}: one of {BROWSERS}")
        self.folder = folder
        self.windowed = windowed
        self.chromium_flags = chromium_flags
        self.firefox_prefs = firefox_prefs
        self.kind = browser
        self.given_server = server
        self.server = self.browser = self.driver = None

    def __enter__(self):
        try:
            self.server = self.given_server or StaticServer(self.folder).__enter__()
            if self.kind == "firefox":
                self.browser = Firefox(self.firefox_prefs).__enter__()
                protocol = "webDriverBiDi"
            else:
                self.browser = Chromium(self.chromium_flags, self.windowed).__enter__()
                protocol = "cdp"
            env = dict(os.environ, NODE_PATH=node_modules())
            self.driver = subprocess.Popen(
                ["node", os.path.join(DRIVER_DIR, "driver.js"), self.browser.endpoint,
                 protocol],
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

    def open(self, width, height, page="index.html", timeout_s=30, url=None, wait_for=None,
             scale=1, mobile=False, touch=False, landscape=False, media=None, init=None):
        """Opens the page (or url) at this window size, in CSS pixels at this
        device scale; returns once it drew a frame, or once the page made
        wait_for true. mobile, touch and landscape emulate a phone or tablet;
        media is a dict of CSS media features to emulate (Chromium); init is
        a script run in each document before the page's own."""
        ms = self.request("open", url=url or self.server.url + page, width=width,
                          height=height, timeoutMs=int(timeout_s * 1000), waitFor=wait_for,
                          scale=scale, mobile=mobile, touch=touch, landscape=landscape, init=init,
                          media=[{"name": k, "value": v} for k, v in (media or {}).items()])
        return Page(self, width, height, ms)

    def press(self, *keysyms):
        """Real key presses (xdotool) on the windowed browser's display, to
        the window that has the focus."""
        if self.browser.x is None:
            raise SessionError("real key presses need a windowed browser")
        self.browser.x.key(*keysyms)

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
        if self.server is not None and self.server is not self.given_server:
            self.server.close()
        self.server = None

    def __exit__(self, *exc):
        self.close()
        return False


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "install":
        sys.exit("usage: python3 -m tools.webpage install DEST")
    install_puppeteer(sys.argv[2])
