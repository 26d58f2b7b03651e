"""The page for every visitor, as tables of cases: a browser without WebGL or
a page that cannot start, a phone or tablet (touch), the pointer before and in
full screen at 100 % and 200 % scale, the keys a browser keeps (real key
presses in windowed browsers), the page opened from disk, offline after one
visit and on a host that never answers, the web app manifest, reduced
motion, the restart after the end and the canvas's accessible name. Chromium
headless unless a case says otherwise; the Firefox... classes run cases in
Firefox ESR too."""

import os
import shutil
import socket
import struct
import threading
import time
import unittest

from tests.web import web_config
from tests.web.base import CONTROLLED, FAILED, HEIGHT, WIDTH, BrowserTestCase
from tests.web.web_config import ANGLE, ANIMATE, MOUSE_X, MOUSE_Y, TABLE_X, VIEW_OFFSET, get
from tools import program

RELOADED = "window.__teatableMarker === undefined && window.__teatableFrames > 2"

# (name, CSS width, height, device scale): phones and a tablet, as emulated.
DEVICES = [
    ("phone, portrait", 390, 844, 3),
    ("phone, landscape", 844, 390, 3),
    ("tablet, portrait", 820, 1180, 2),
]


class SilentHost:
    """A host on 127.0.0.1:port that takes every connection and never
    answers, as a captive portal or a dead link that does not fail."""

    def __init__(self, port):
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", port))
        self.sock.listen(16)
        self.sock.settimeout(0.1)
        self.taken = []
        self.stopped = threading.Event()
        self.thread = threading.Thread(target=self._take)
        self.thread.start()

    def _take(self):
        while not self.stopped.is_set():
            try:
                self.taken.append(self.sock.accept()[0])
            except socket.timeout:
                pass

    def close(self):
        self.stopped.set()
        self.thread.join()
        for conn in self.taken:
            conn.close()
        self.sock.close()


class VisitorTestCase(BrowserTestCase):
    """The visitor tests open the sessions they need themselves
    (self.session), some a fresh one for each case of a table."""


class StartFailureTest(VisitorTestCase):
    def broken_copy(self, how):
        """A copy of the shipped page, broken: "no script" (teatable.js does
        not load) or "bad wasm" (its WebAssembly does not compile)."""
        tmp = self.temp_dir("teatable-broken-")
        folder = os.path.join(tmp, "web")
        shutil.copytree(web_config.shipped_page(), folder)
        script = os.path.join(folder, "teatable.js")
        if how == "no script":
            os.remove(script)
        else:
            with open(script) as f:
                text = f.read()
            # The module's header ("\0asm", version 1) kept, what follows it
            # garbled: the WebAssembly does not compile.
            start = text.index("base64,AGFzbQEAAAA") + 7
            text = text[:start + 12] + "A" * 64 + text[start + 76:]
            with open(script, "w") as f:
                f.write(text)
        return folder

    def test_no_webgl_or_no_start_shows_a_message_in_words(self):
        # (case, how the page is broken, Chromium flags, message shown, words in it)
        cases = [
            ("WebGL switched off", None, ["--disable-webgl", "--disable-3d-apis"], "no-webgl",
             ["WebGL", "another browser", "acceleration"]),
            ("no WebGL from the GPU process", None, ["--disable-webgl"], "no-webgl",
             ["WebGL"]),
            ("teatable.js missing", "no script", [], "failed", ["could not start", "Reload"]),
            ("WebAssembly does not compile", "bad wasm", [], "failed", ["could not start"]),
        ]
        for case, broken, flags, shown, words in cases:
            with self.subTest(case=case):
                folder = self.broken_copy(broken) if broken else web_config.shipped_page()
                web = self.session(folder, chromium_flags=flags)
                page = web.open(WIDTH, HEIGHT, wait_for=FAILED)
                self.assertEqual(page.eval("document.documentElement.dataset.failed"), shown)
                message = page.eval(f"""(() => {{ const m = document.getElementById('{shown}');
                    const r = m.getBoundingClientRect();
                    return [m.hidden, m.innerText, r.width > 0 && r.height > 0,
                            m.getAttribute('role')]; }})()""")
                self.assertFalse(message[0], "the message is hidden")
                self.assertTrue(message[2], "the message takes no room")
                self.assertEqual(message[3], "alert")
                for word in words:
                    self.assertIn(word, message[1])
                self.assertEqual(page.eval("getComputedStyle(document.getElementById('scene'))"
                                           ".display"), "none")
                self.assertEqual(page.frames(), 0)
                if shown == "no-webgl":
                    # Said in the page, and nothing thrown: no uncaught error.
                    self.assertEqual([m for m in page.errors() if m["type"] == "pageerror"], [])
                    self.assert_no_errors(page)
                web.close()


class FullScreenAgainCases:
    """The tests of full screen entered again and of a move ahead of the
    resize event, for PointerBeforeFullScreenTest in Chromium and
    FirefoxPointerBeforeFullScreenTest alike."""

    def test_each_time_in_full_screen_starts_the_rule_afresh(self):
        """In full screen, out of it (the pointer moving far meanwhile) and in again:
        the first move back in full screen only records, the next jump ends it."""
        web = self.session()
        page = web.open(WIDTH, HEIGHT)
        page.enter_full_screen(200, 150)
        page.move(202, 150)
        page.move(204, 151)
        self.assert_heard(page, 204, 151)
        page.leave_full_screen()
        for x, y in ((300, 250), (500, 400), (600, 450)):
            page.move(x, y)
        page.enter_full_screen(600, 450)
        page.move(603, 452)  # far from where the program last heard of the pointer
        self.assert_still_running(page, "the first move in full screen again")
        self.assert_heard(page, 603, 452)
        page.move(598, 447)
        self.assert_still_running(page, "a move of 5 pixels")
        page.move(598, 440)
        self.assertEqual(page.wait_ended(), 0)
        self.assert_no_errors(page)

    def test_a_move_ahead_of_the_resize_event_counts_the_new_size(self):
        """Firefox may tell the page it is full screen before the window's resize
        event. Here the canvas is left at a size the window no longer has, as it
        is until that event: a move then is counted in the window's pixels as they
        are now, and the next small move is no jump."""
        web = self.session()
        page = web.open(WIDTH, HEIGHT)
        page.enter_full_screen(400, 300)
        page.move(400, 300)
        window = page.eval("[innerWidth, innerHeight]")
        page.eval("Module.canvas.width = 320; Module.canvas.height = 240")
        page.move(404, 297)
        self.assert_still_running(page, "a move of 4 pixels before the resize event")
        self.assert_heard(page, 404, 297)
        self.assertEqual(page.eval("[Module.canvas.width, Module.canvas.height]"), window)
        page.move(408, 300)
        self.assert_still_running(page, "a move of 4 pixels after it")
        page.move(408, 306)
        self.assertEqual(page.wait_ended(), 0)
        self.assert_no_errors(page)


class PointerBeforeFullScreenTest(FullScreenAgainCases, VisitorTestCase):
    def test_moves_before_full_screen_do_not_end_it_but_keys_act(self):
        # (case, device scale, moves in CSS pixels)
        cases = [
            ("brisk steps of 6 px", 1, [(100 + 6 * i, 100 + 6 * i) for i in range(40)]),
            ("steps of 3 px at 200 %", 2, [(100 + 3 * i, 300) for i in range(40)]),
            ("jumps across the window", 1, [(10, 10), (790, 590), (10, 590), (400, 300)]),
        ]
        for case, scale, moves in cases:
            with self.subTest(case=case):
                web = self.session()
                page = web.open(WIDTH, HEIGHT, scale=scale)
                for x, y in moves:
                    page.move(x, y)
                self.assert_still_running(page, case)
                self.assertEqual([get(page, MOUSE_X), get(page, MOUSE_Y)], [0, 0],
                                 "the program heard of the pointer before full screen")
                page.key("Enter")
                self.assertEqual(get(page, ANIMATE), 0, "Enter did not pause")
                page.key("q")
                self.assertEqual(page.wait_ended(), 0)
                self.assert_no_errors(page)
                web.close()

    def test_in_full_screen_the_rule_counts_device_pixels(self):
        # (device scale, step in CSS pixels, ends): 5 device pixels stay, 6 end.
        cases = [(1, 5, False), (1, 6, True), (2, 2, False), (2, 3, True)]
        for scale, step, ends in cases:
            with self.subTest(scale=scale, step=step):
                web = self.session()
                page = web.open(WIDTH, HEIGHT, scale=scale)
                page.enter_full_screen(300, 200)
                page.move(301, 200)
                page.move(302, 201)
                self.assert_heard(page, 302 * scale, 201 * scale, "not device pixels")
                page.move(302 + step, 201)
                if ends:
                    self.assertEqual(page.wait_ended(), 0)
                else:
                    self.assert_still_running(page, f"a step of {step} px at {scale}x")
                    self.assertEqual(get(page, MOUSE_X), (302 + step) * scale)
                self.assert_no_errors(page)
                web.close()


class TouchTest(VisitorTestCase):
    def test_a_tap_asks_for_full_screen_and_a_swipe_in_full_screen_ends_it(self):
        for device, width, height, scale in DEVICES:
            with self.subTest(device=device):
                web = self.session()
                page = web.open(width, height, scale=scale, mobile=True, touch=True,
                                landscape=width > height)
                cx, cy = width // 2, height // 2
                self.assertEqual(page.eval("[Module.canvas.width, Module.canvas.height]"),
                                 [width * scale, height * scale])
                # Before full screen a swipe is the visitor's, not the program's.
                page.swipe([(cx - 60 + 20 * i, cy) for i in range(7)])
                self.assert_still_running(page, "a swipe before full screen")
                page.enter_full_screen(cx, cy, tap=True)
                self.assert_still_running(page, "the tap")
                page.swipe([(cx, cy - 60 + 20 * i) for i in range(7)])
                self.assertEqual(page.wait_ended(), 0)
                self.assert_no_errors(page)
                web.close()

    def test_a_finger_creeping_in_full_screen_does_not_end_it(self):
        web = self.session()
        page = web.open(390, 844, scale=1, mobile=True, touch=True)
        page.enter_full_screen(100, 400, tap=True)
        page.swipe([(100, 400 + 4 * i) for i in range(30)])
        self.assert_still_running(page, "a finger moving 4 px at a time")
        self.assertEqual(get(page, MOUSE_Y), 400 + 4 * 29)
        self.assert_no_errors(page)


# Scripts that take a browser's element full screen away, as phones lack it:
# the standard API only (older iPad Safari has the webkit one), or all of it
# (Safari on an iPhone).
NO_STANDARD_FULL_SCREEN = """for (const [proto, names] of [
        [Element.prototype, ['requestFullscreen', 'onfullscreenchange', 'onfullscreenerror']],
        [Document.prototype, ['exitFullscreen', 'fullscreenElement', 'fullscreenEnabled',
                              'fullscreen', 'onfullscreenchange', 'onfullscreenerror']]]) {
    for (const name of names) delete proto[name];
}"""
NO_FULL_SCREEN = NO_STANDARD_FULL_SCREEN + """
for (const [proto, names] of [
        [Element.prototype, ['webkitRequestFullscreen', 'webkitRequestFullScreen']],
        [Document.prototype, ['webkitExitFullscreen', 'webkitFullscreenElement',
                              'webkitFullscreenEnabled', 'webkitIsFullScreen',
                              'webkitCurrentFullScreenElement', 'webkitCancelFullScreen']]]) {
    for (const name of names) delete proto[name];
}"""


class PhoneFullScreenTest(VisitorTestCase):
    def phone(self, init):
        web = self.session()
        page = web.open(390, 844, scale=3, mobile=True, touch=True, init=init)
        return page

    def test_with_only_the_webkit_api_a_tap_makes_it_full_screen(self):
        page = self.phone(NO_STANDARD_FULL_SCREEN)
        self.assertEqual(page.eval("[typeof document.documentElement.requestFullscreen, "
                                   "typeof document.documentElement.webkitRequestFullscreen]"),
                         ["undefined", "function"])
        page.swipe([(195, 300 + 20 * i) for i in range(7)])
        self.assert_still_running(page, "a swipe before full screen")
        page.eval("window.__changed = false; document.addEventListener("
                  "'webkitfullscreenchange', () => { window.__changed = true; }, {once: true})")
        page.tap(195, 420)
        page.wait("window.__changed && !!document.webkitFullscreenElement", timeout=10)
        self.assert_still_running(page, "the tap")
        page.swipe([(195, 300 + 20 * i) for i in range(7)])
        self.assertEqual(page.wait_ended(), 0)
        self.assertFalse(page.eval("!!document.webkitFullscreenElement"),
                         "still full screen after the end")
        self.assert_no_errors(page)

    def test_with_no_full_screen_at_all_the_first_tap_arms_the_pointer_rule(self):
        page = self.phone(NO_FULL_SCREEN)
        self.assertEqual(page.eval("'requestFullscreen' in document.documentElement || "
                                   "'webkitRequestFullscreen' in document.documentElement"),
                         False)
        page.swipe([(195, 300 + 20 * i) for i in range(7)])
        self.assert_still_running(page, "a swipe before the first tap")
        self.assertEqual([get(page, MOUSE_X), get(page, MOUSE_Y)], [0, 0])
        page.tap(195, 420)
        self.assert_still_running(page, "the first tap")
        # A finger creeping does not end it; a swipe does.
        page.swipe([(100, 400 + i) for i in range(40)])
        self.assert_still_running(page, "a finger moving 1 px (3 device pixels) at a time")
        self.assertEqual(get(page, MOUSE_Y), (400 + 39) * 3)
        page.swipe([(195, 300 + 20 * i) for i in range(7)])
        self.assertEqual(page.wait_ended(), 0)
        self.assert_no_errors(page)


class TipTest(VisitorTestCase):
    TIP = "document.getElementById('tip')"

    def test_on_a_desktop_a_small_tip_says_a_click_gives_full_screen_for_a_while(self):
        web = self.session(web_config.shipped_page())
        page = web.open(WIDTH, HEIGHT)
        self.assertFalse(page.eval(f"{self.TIP}.hidden"), "no tip")
        self.assertIn("full screen", page.eval(f"{self.TIP}.innerText"))
        box = page.eval(f"""(() => {{ const r = {self.TIP}.getBoundingClientRect();
            return [r.left, r.top, r.right, r.bottom]; }})()""")
        self.assertLess((box[2] - box[0]) * (box[3] - box[1]), 0.05 * WIDTH * HEIGHT,
                        f"not a small tip: {box}")
        self.assertLess(box[3], HEIGHT / 4, f"not at the page's edge: {box}")
        self.assertEqual(page.eval(f"document.elementFromPoint({WIDTH // 2}, {HEIGHT // 2}).id"),
                         "scene")
        self.assertEqual(page.eval(f"getComputedStyle({self.TIP}).pointerEvents"), "none")
        page.wait(f"{self.TIP}.hidden", timeout=30)  # gone by itself

    def test_the_tip_goes_once_full_screen_and_shows_on_no_phone(self):
        web = self.session(web_config.shipped_page())
        page = web.open(WIDTH, HEIGHT)
        self.assertFalse(page.eval(f"{self.TIP}.hidden"), "no tip")
        page.enter_full_screen(400, 300)
        self.assertTrue(page.eval(f"{self.TIP}.hidden"), "the tip stays in full screen")
        page = web.open(390, 844, scale=3, mobile=True, touch=True)
        self.assertTrue(page.eval(f"{self.TIP}.hidden"), "a tip to click on a phone")
        self.assert_no_errors(page)


class QuietTest(VisitorTestCase):
    def test_a_normal_visit_prints_nothing_in_the_console(self):
        web = self.session(web_config.shipped_page())
        page = web.open(WIDTH, HEIGHT)
        page.wait(CONTROLLED, timeout=30)
        page.goto(web.server.url)  # back again, the service worker in charge
        page.wait_frames(10)
        self.assertEqual(web_config.browser_notes(page.messages()), [])


class AuditTest(VisitorTestCase):
    def test_axe_finds_no_violation_running_paused_ended_or_without_webgl(self):
        # (state, Chromium flags, emulated media, how to get there)
        cases = [("running", [], None, None),
                 ("paused", [], {"prefers-reduced-motion": "reduce"}, None),
                 ("ended", [], None, "q"),
                 ("no WebGL", ["--disable-webgl", "--disable-3d-apis"], None, None)]
        for state, flags, media, key in cases:
            with self.subTest(state=state):
                web = self.session(web_config.shipped_page(), chromium_flags=flags)
                page = web.open(WIDTH, HEIGHT, media=media,
                                wait_for=FAILED if flags else None)
                if key:
                    page.key(key)
                    page.wait_ended()
                self.assertEqual(page.axe(), [])
                web.close()


class BrowserKeysTest(VisitorTestCase):
    # Keys the page leaves to the browser: not cancelled, not the program's.
    BROWSER_KEYS = [("F5",), ("F11",), ("F12",), ("r", "Control"), ("R", "Control", "Shift"),
                    ("w", "Control"), ("t", "Control"), ("n", "Control"), ("q", "Control"),
                    ("l", "Control"), ("d", "Control"), ("Tab", "Control"), ("1", "Control"),
                    ("=", "Control"), ("-", "Control"), ("0", "Control"),
                    ("I", "Control", "Shift"), ("J", "Control", "Shift"), ("2", "Alt"),
                    ("d", "Alt"), ("F4", "Control"), ("PageDown", "Control"), ("Home",)]
    # Keys the program acts on, taken from the browser (cancelled).
    PROGRAM_KEYS = [("Enter",), ("ArrowLeft",), ("ArrowUp", "Alt"), ("a",), ("Z", "Shift")]

    WATCH = """window.__keys = [];
        window.addEventListener('keydown', (e) => __keys.push([e.key, e.defaultPrevented]));"""

    def test_the_browser_keeps_its_keys_and_the_program_its_own(self):
        web = self.session()
        page = web.open(WIDTH, HEIGHT)
        page.eval(self.WATCH)
        for key, *mods in self.BROWSER_KEYS:
            with self.subTest(key=key, modifiers=mods):
                page.key(key, *mods)
                self.assertFalse(page.eval("__keys[__keys.length - 1][1]"), "cancelled")
                self.assertIsNone(page.ended())
                self.assertEqual([get(page, ANIMATE), get(page, TABLE_X),
                                  get(page, VIEW_OFFSET)], [1, 0, -1])
        for key, *mods in self.PROGRAM_KEYS:
            with self.subTest(key=key, modifiers=mods):
                page.key(key, *mods)
                self.assertTrue(page.eval("__keys[__keys.length - 1][1]"), "not cancelled")
        self.assertEqual([get(page, ANIMATE), get(page, TABLE_X), get(page, VIEW_OFFSET)],
                         [0, -1, -1])  # Enter, Left; a then Z
        self.assert_still_running(page, "the browser's keys")
        self.assert_no_errors(page)

    def test_real_reload_keys_reload_the_page_and_character_keys_still_end_it(self):
        # Real key presses (xdotool) to a windowed browser: (keys, what follows).
        cases = [(["F5"], "reload"), (["ctrl+r"], "reload"), (["ctrl+shift+r"], "reload"),
                 (["Return"], "pause"), (["ctrl+a"], "end"), (["q"], "end")]
        web = self.session(windowed=True)
        page = web.open(WIDTH, HEIGHT)
        for keys, effect in cases:
            with self.subTest(keys=keys):
                if page.ended() is not None:
                    page = web.open(WIDTH, HEIGHT)
                page.eval("window.__teatableMarker = 1")
                web.press(*keys)
                if effect == "reload":
                    page.wait(RELOADED, timeout=20)
                    self.assertIsNone(page.ended())
                    self.assertEqual(get(page, ANIMATE), 1)
                elif effect == "pause":
                    page.wait("Module._teatable_test_get(1) == 0", timeout=5)
                    page.key("Enter")
                else:
                    self.assertEqual(page.wait_ended(), 0)
                self.assert_no_errors(page)


class FileTest(VisitorTestCase):
    def test_index_html_opened_from_disk_runs(self):
        web = self.session()
        url = "file://" + os.path.join(os.path.abspath(web_config.shipped_page()), "index.html")
        page = web.open(WIDTH, HEIGHT, url=url)
        page.wait_frames(10)
        self.assertEqual(page.eval("location.protocol"), "file:")
        self.assertIsNone(page.eval("document.documentElement.dataset.failed ?? null"))
        self.assertIsNone(page.eval("navigator.serviceWorker && "
                                    "navigator.serviceWorker.controller"))
        page.key("Escape")
        self.assertEqual(page.wait_ended(), 0)
        self.assert_no_errors(page)


class OfflineTest(VisitorTestCase):
    def test_after_one_visit_the_service_worker_serves_every_file(self):
        folder = web_config.shipped_page()
        # Every file but the page (kept as its folder's address) and the
        # service worker itself, which the browser keeps.
        files = sorted(os.path.relpath(os.path.join(d, f), folder)
                       for d, _, names in os.walk(folder) for f in names
                       if f not in ("index.html", "sw.js"))
        self.assertIn("teatable.js", files)
        web = self.session(folder)
        page = web.open(WIDTH, HEIGHT)
        page.wait(CONTROLLED, timeout=30)
        url = web.server.url
        web.server.close()  # offline: nothing answers at the page's address now
        for address in (url, url + "index.html", url + "?from=bookmark"):
            with self.subTest(address=address):
                page.goto(address)
                page.wait_frames(5)
                self.assertIsNone(page.eval("document.documentElement.dataset.failed ?? null"))
                # By the addresses the page uses (with their versions), and by
                # the files' plain names.
                asked = page.eval("""[...document.querySelectorAll('[src], [href]')].map(
                    (e) => e.getAttribute('src') || e.getAttribute('href'))""")
                for name in files:
                    if name in [a.split("?")[0] for a in asked]:
                        self.assertIn(name + "?v=", " ".join(asked))
                sizes = page.eval(f"""Promise.all({files!r}.map((f) => fetch(f).then(
                    (r) => r.ok ? r.arrayBuffer().then((b) => b.byteLength) : -r.status,
                    () => null)))""")
                want = [os.path.getsize(os.path.join(folder, f)) for f in files]
                self.assertEqual(dict(zip(files, sizes)), dict(zip(files, want)))
                # From the service worker's own cache, not the browser's.
                kept = page.eval(f"""caches.keys().then((names) => Promise.all(
                    names.filter((n) => n.startsWith('teatable ' +
                            navigator.serviceWorker.controller.scriptURL.replace(/sw\\.js\\?.*$/, '')))
                        .map((n) => caches.open(n).then((c) => Promise.all({files!r}.map(
                            (f) => c.match(f, {{ignoreSearch: true}}).then((r) => !!r)))))))""")
                self.assertEqual(len(kept), 1, "not one cache of the page's files")
                self.assertEqual(dict(zip(files, kept[0])), {f: True for f in files})
                self.assert_no_errors(page)


    def test_a_host_that_never_answers_gives_the_kept_page_within_seconds(self):
        web = self.session(web_config.shipped_page())
        page = web.open(WIDTH, HEIGHT)
        page.wait(CONTROLLED, timeout=30)
        url = web.server.url
        web.server.close()
        host = SilentHost(int(url.rstrip("/").rsplit(":", 1)[1]))
        self.addCleanup(host.close)
        start = time.monotonic()
        # The browser alone would wait minutes (the driver gives up at 30 s);
        # the worker waits 4 s for the network.
        page.goto(url)
        took = time.monotonic() - start
        print(f"the kept page drew {took:.1f} s after the navigation began", flush=True)
        self.assertLess(took, 20)
        self.assertTrue(host.taken, "the page was not asked of the host first")
        page.wait_frames(5)
        self.assertIsNone(page.eval("document.documentElement.dataset.failed ?? null"))
        self.assert_no_errors(page)


class ManifestTest(VisitorTestCase):
    def test_the_manifest_is_valid_names_the_icons_and_the_page_is_installable(self):
        folder = web_config.shipped_page()
        web = self.session(folder)
        page = web.open(WIDTH, HEIGHT)
        manifest = page.eval("fetch(document.querySelector('link[rel=manifest]').href)"
                             ".then((r) => r.json())")
        self.assertEqual(manifest["name"], program.NAME)
        self.assertEqual(manifest["display"], "fullscreen")
        self.assertEqual(manifest["background_color"], "#000000")
        self.assertTrue(manifest["icons"])
        for icon in manifest["icons"]:
            with self.subTest(icon=icon["src"]):
                with open(os.path.join(folder, icon["src"].split("?")[0]), "rb") as f:
                    head = f.read(24)
                self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
                width, height = struct.unpack(">II", head[16:24])
                self.assertEqual(icon["sizes"], f"{width}x{height}")
                self.assertEqual(icon["type"], "image/png")
        self.assertTrue(any(int(i["sizes"].split("x")[0]) >= 144 for i in manifest["icons"]),
                        "no icon large enough to install")
        parsed = page.cdp("Page.getAppManifest")
        self.assertEqual(parsed["errors"], [])
        self.assertEqual(page.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])
        self.assert_no_errors(page)


class ReducedMotionTest(VisitorTestCase):
    def test_with_reduced_motion_it_starts_paused_until_enter_a_click_or_a_tap(self):
        hint_shown = "!document.getElementById('hint').hidden"
        for start in ("Enter", "click", "tap"):
            with self.subTest(start=start):
                web = self.session()
                page = web.open(WIDTH, HEIGHT, touch=start == "tap",
                                media={"prefers-reduced-motion": "reduce"})
                self.assertEqual(get(page, ANIMATE), 0)
                angle = get(page, ANGLE)
                page.wait_frames(10)
                self.assertEqual(get(page, ANGLE), angle, "turned while paused")
                self.assertTrue(page.eval(hint_shown), "no hint")
                hint = page.eval("document.getElementById('hint').innerText")
                self.assertIn("Enter", hint)
                self.assertIn("tap", hint)
                if start == "Enter":
                    page.key("Enter")
                elif start == "click":
                    page.click(400, 300)
                else:
                    page.tap(400, 300)
                self.assertEqual(get(page, ANIMATE), 1)
                self.assertFalse(page.eval(hint_shown), "the hint stays")
                page.wait("Module._teatable_test_get(0) != %r" % angle, timeout=5)
                self.assert_no_errors(page)
                web.close()

    def test_without_reduced_motion_it_turns_with_no_hint(self):
        web = self.session()
        page = web.open(WIDTH, HEIGHT, media={"prefers-reduced-motion": "no-preference"})
        self.assertEqual(get(page, ANIMATE), 1)
        self.assertTrue(page.eval("document.getElementById('hint').hidden"))


class RestartTest(VisitorTestCase):
    def test_after_the_end_enter_space_or_a_click_start_it_again(self):
        # (key that ends it, what starts it again)
        cases = [("Escape", "Enter"), ("q", "Space"), ("x", "click")]
        web = self.session()
        for end, again in cases:
            with self.subTest(end=end, again=again):
                page = web.open(WIDTH, HEIGHT)
                page.key(end)
                self.assertEqual(page.wait_ended(), 0)
                page.eval("window.__teatableMarker = 1")
                if again == "click":
                    page.click(400, 300)
                else:
                    page.key(again)
                page.wait(RELOADED + " && document.documentElement.dataset.exitStatus == null",
                          timeout=20)
                self.assertEqual(get(page, ANIMATE), 1)
                self.assertTrue(page.eval("document.getElementById('ended').hidden"))
                self.assert_no_errors(page)

    def test_other_keys_after_the_end_do_not_start_it_again(self):
        web = self.session()
        page = web.open(WIDTH, HEIGHT)
        page.key("Escape")
        self.assertEqual(page.wait_ended(), 0)
        page.eval("window.__teatableMarker = 1")
        for key in ("a", "Escape", "ArrowLeft", "Tab"):
            page.key(key)
        time.sleep(0.5)
        self.assertEqual(page.eval("window.__teatableMarker"), 1, "the page reloaded")
        self.assertEqual(page.ended(), 0)


class AccessibilityTest(VisitorTestCase):
    def test_the_canvas_has_a_role_a_name_and_a_description_of_the_keys(self):
        web = self.session(web_config.shipped_page())
        page = web.open(WIDTH, HEIGHT)
        node = page.accessible("#scene")
        self.assertEqual(node["role"], "image")
        for words in (program.NAME, "chairs", "table", "teapot", "turning"):
            self.assertIn(words, node["name"])
        for words in ("Enter", "arrow keys", "A and Z", "ends it", "full screen"):
            self.assertIn(words, node["description"])
        self.assertEqual(page.eval("document.title"), program.NAME)
        self.assertEqual(page.eval("document.documentElement.lang"), "en")
        self.assert_no_errors(page)


class FirefoxStartFailureTest(VisitorTestCase):
    BROWSER = "firefox"

    def test_without_webgl_firefox_shows_the_message(self):
        web = self.session(web_config.shipped_page(), firefox_prefs={"webgl.disabled": True})
        page = web.open(WIDTH, HEIGHT, wait_for=FAILED)
        self.assertEqual(page.eval("document.documentElement.dataset.failed"), "no-webgl")
        self.assertFalse(page.eval("document.getElementById('no-webgl').hidden"))
        self.assertIn("WebGL", page.eval("document.getElementById('no-webgl').innerText"))
        self.assert_no_errors(page)


class FirefoxFileTest(FileTest):
    BROWSER = "firefox"


class FirefoxBrowserKeysTest(VisitorTestCase):
    BROWSER = "firefox"
    test_real_reload_keys_reload_the_page_and_character_keys_still_end_it = (
        BrowserKeysTest.test_real_reload_keys_reload_the_page_and_character_keys_still_end_it)


class FirefoxPointerBeforeFullScreenTest(FullScreenAgainCases, VisitorTestCase):
    BROWSER = "firefox"

    def test_moves_before_full_screen_do_not_end_it_but_jumps_in_full_screen_do(self):
        web = self.session()
        page = web.open(WIDTH, HEIGHT)
        for x, y in [(10, 10), (790, 590), (100 + 6, 100), (100 + 12, 100)]:
            page.move(x, y)
        self.assert_still_running(page, "moves before full screen")
        page.enter_full_screen(400, 300)
        page.move(403, 300)
        page.move(410, 300)
        self.assertEqual(page.wait_ended(), 0)
        self.assert_no_errors(page)


class FirefoxOfflineTest(OfflineTest):
    BROWSER = "firefox"


class FirefoxQuietTest(QuietTest):
    BROWSER = "firefox"


class FirefoxAuditTest(VisitorTestCase):
    BROWSER = "firefox"

    def test_axe_finds_no_violation_in_firefox(self):
        web = self.session(web_config.shipped_page())
        page = web.open(WIDTH, HEIGHT)
        self.assertEqual(page.axe(), [])


if __name__ == "__main__":
    unittest.main()
