"""The page in headless Chromium and in Firefox ESR (windowed in a private
Xvfb), driven by puppeteer's key and pointer events: start-up, window,
turning, keys, the pointer rule and the end; the Firefox... classes run the
same tests in Firefox. The scene state is read through the test hooks' build;
what the shipped page shows is checked on the shipped page itself. Every test
also holds the page to no console errors. What the page does for every
visitor (no WebGL, touch, browser keys, opened from disk, offline, install,
accessibility) is in test_visitors."""

import time
import unittest

from tests.web import web_config
from tests.web.base import HEIGHT, WIDTH, BrowserTestCase
from tests.web.web_config import ANGLE, ANIMATE, TABLE_X, TABLE_Z, VIEW_OFFSET, get
from tools import program, scene_colours
from tools.xsession import wait_for

# Sets the angle (field 0) to %r, then collects it every 2 ms for %d ms in the
# page: the distinct values in order. Set and first sample in one task, so no
# tick comes between them, however late the browser runs the script.
SAMPLE_ANGLES = """new Promise((done) => {
  Module._teatable_test_set(0, %r);
  const seen = [Module._teatable_test_get(0)];
  const started = performance.now();
  const timer = setInterval(() => {
    const a = Module._teatable_test_get(0);
    if (seen[seen.length - 1] != a) seen.push(a);
    if (performance.now() - started > %d) { clearInterval(timer); done(seen); }
  }, 2);
})"""


def advance(a, b):
    """Degrees turned from angle a to angle b, counting the wrap past 360."""
    return (b - a) % 360.0


class WebTestCase(BrowserTestCase):
    FOLDER = staticmethod(web_config.test_page)

    def setUp(self):
        self.web = self.session(self.FOLDER())
        self.page = None
        self.addCleanup(lambda: self.page and self.assert_no_errors(self.page))

    def open(self, width=WIDTH, height=HEIGHT):
        """A fresh page, closing the one before: a test that opens several checks
        each for errors itself; the last one is checked when the test ends."""
        self.page = self.web.open(width, height)
        return self.page


class StartTest(WebTestCase):
    FOLDER = staticmethod(web_config.shipped_page)

    def test_starts_at_once_filling_the_window_with_the_pointer_hidden(self):
        page = self.open(1024, 640)
        self.assertLess(page.first_frame_ms, 20000)
        self.assertEqual(page.eval("document.title"), program.NAME)
        canvas = page.eval("""(() => { const c = document.getElementById('scene');
            const r = c.getBoundingClientRect();
            return [c.width, c.height, r.left, r.top, r.width, r.height]; })()""")
        self.assertEqual(canvas, [1024, 640, 0, 0, 1024, 640])
        self.assertEqual(scene_colours.scene_problems(page.screenshot()), [])
        for x, y in ((512, 320), (3, 3), (1020, 636)):
            with self.subTest(point=(x, y)):
                self.assertEqual(page.eval(
                    f"getComputedStyle(document.elementFromPoint({x}, {y})).cursor"), "none")
        self.assertTrue(page.eval("document.getElementById('ended').hidden"))

    def test_the_shipped_page_exposes_no_scene_state(self):
        page = self.open()
        exposed = page.eval("Object.keys(Module).filter((k) => /teatable|angle|konum|"
                            "kamera|mouse|animate/i.test(k))")
        self.assertEqual(exposed, [])

    def test_the_canvas_and_projection_follow_window_resizes(self):
        page = self.open()
        for width, height in ((640, 480), (1100, 500), (300, 700)):
            with self.subTest(size=(width, height)):
                page.resize(width, height)
                page.wait_frames(2)
                self.assertEqual(page.eval("[Module.canvas.width, Module.canvas.height]"),
                                 [width, height])
                # The viewport follows: the scene's floor and chairs are there, whatever
                # the shape (frames against the native program: test_frames).
                self.assertEqual(scene_colours.scene_problems(page.screenshot()), [])
        self.assertIsNone(page.ended())

    def test_a_click_asks_for_full_screen(self):
        page = self.open()
        self.assertFalse(page.fullscreen())
        page.click(WIDTH // 2, HEIGHT // 2)
        deadline = time.monotonic() + 5
        while not page.fullscreen() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(page.fullscreen(), "no full screen on a click")
        self.assert_still_running(page, "a click")


class TurnTest(WebTestCase):
    def test_turns_three_degrees_a_tick_and_wraps_from_360_to_3(self):
        page = self.open()
        frames = page.frames()
        seen = page.eval(SAMPLE_ANGLES % (330.0, 1500))
        self.assertGreater(page.frames() - frames, 10, "too few frames drawn")
        steps = [advance(a, b) for a, b in zip(seen, seen[1:])]
        self.assertGreater(len(steps), 10, f"too few ticks to judge the turning: {seen}")
        self.assertTrue(all(s % 3.0 == 0.0 for s in steps), f"steps not whole ticks: {steps}")
        self.assertGreater(steps.count(3.0), 0.9 * len(steps), f"ticks missed: {seen}")
        self.assertTrue(all(3.0 <= a <= 360.0 for a in seen[1:]), f"angle out of 3..360: {seen}")
        self.assertIn((360.0, 3.0), list(zip(seen, seen[1:])), f"no wrap from 360 to 3: {seen}")

    def test_enter_pauses_with_frames_still_drawn_and_enter_resumes(self):
        page = self.open()
        page.key("Enter")
        self.assertEqual(get(page, ANIMATE), 0)
        frozen = get(page, ANGLE)
        frames, start = page.frames(), time.monotonic()
        # 24 ticks and more than 5 frames, however slow the machine draws.
        wait_for(lambda: time.monotonic() - start >= 0.6 and page.frames() - frames > 5,
                 10, "frames drawn while paused")
        self.assertEqual(get(page, ANGLE), frozen, "turned while paused")
        page.key("Enter")
        deadline = time.monotonic() + 5
        while get(page, ANGLE) == frozen and time.monotonic() < deadline:
            time.sleep(0.02)
        resumed = get(page, ANGLE)
        self.assertNotEqual(resumed, frozen, "did not resume")
        self.assertEqual(advance(frozen, resumed) % 3.0, 0.0, "did not go on from the frozen angle")


class KeysTest(WebTestCase):
    def state(self, page):
        return [get(page, f) for f in (TABLE_X, TABLE_Z, VIEW_OFFSET, ANIMATE)]

    def test_arrows_and_a_z_move_the_table_group_and_the_view(self):
        page = self.open()
        for key in ("ArrowRight", "ArrowRight", "ArrowUp", "a", "Z", "z", "Z", "ArrowDown",
                    "ArrowDown", "ArrowLeft"):
            page.key(key)
        # Right x2, Left: x = 1; Up, Down x2: z = 1; a, Z, z, Z: offset = -1 - 1 + 3 = 1.
        self.assertEqual(self.state(page), [1, 1, 1, 1])
        page.key("A", "Shift")
        self.assertEqual(get(page, VIEW_OFFSET), 0)
        self.assert_still_running(page, "a move")

    def test_function_navigation_and_modifier_keys_do_nothing(self):
        page = self.open()
        # F5 reloads and F11 makes the browser full screen where they reach the
        # browser (test_visitors.BrowserKeysTest); in the page they do nothing.
        keys = [f"F{n}" for n in range(1, 13)] + [
            "Home", "End", "PageUp", "PageDown", "Insert", "ShiftLeft", "ShiftRight",
            "ControlLeft", "ControlRight", "AltLeft", "AltRight", "MetaLeft", "NumLock",
            "CapsLock", "ContextMenu"]
        # WebDriver (Firefox) has no such keys: real key presses there.
        real = {"CapsLock": "Caps_Lock", "NumLock": "Num_Lock", "ContextMenu": "Menu"}
        for key in keys:
            with self.subTest(key=key):
                if self.BROWSER == "firefox" and key in real:
                    self.web.press(real[key])
                else:
                    page.key(key)
                self.assertEqual(self.state(page), [0, 0, -1, 1])
        self.assert_still_running(page, "a function or navigation key")

    def test_character_keys_end_it_with_status_0(self):
        # (key, modifiers): Esc, letters, digits, punctuation, space, Tab, the
        # editing keys and Ctrl-combinations, as under freeglut.
        cases = [("Escape",), ("q",), ("Q", "Shift"), ("7",), (",",), ("Space",), ("Tab",),
                 ("Backspace",), ("Delete",), ("a", "Control"), ("z", "Control"),
                 ("x", "Control", "Shift"), ("q", "Alt"), ("=",)]
        for key, *mods in cases:
            with self.subTest(key=key, modifiers=mods):
                page = self.open()
                page.key(key, *mods)
                self.assertEqual(page.wait_ended(), 0)
                self.assert_no_errors(page)

    def test_ctrl_m_is_a_carriage_return_as_under_x11(self):
        # XLookupString gives Ctrl-M as 13, the code of Enter: it pauses.
        page = self.open()
        page.key("m", "Control")
        self.assertEqual(get(page, ANIMATE), 0)
        self.assert_still_running(page, "Ctrl-M")


class PointerTest(WebTestCase):
    """The pointer rule in full screen, where it holds (before full screen:
    test_visitors.PointerBeforeFullScreenTest)."""

    def test_a_jump_of_six_pixels_on_either_axis_ends_it_at_that_move(self):
        for axis, jump in (("x", (6, 0)), ("y", (0, -6)), ("both", (-6, 6))):
            with self.subTest(axis=axis):
                page = self.open()
                page.enter_full_screen(WIDTH // 2, HEIGHT // 2)
                page.move(400, 300)
                page.move(405, 295)  # 5 on both axes: stays
                # The program keeps the position the pointer moved to.
                self.assert_heard(page, 405, 295)
                self.assert_still_running(page, "a move of 5 pixels")
                page.move(405 + jump[0], 295 + jump[1])
                # No further event: the jump itself ends it.
                self.assertEqual(page.wait_ended(), 0)
                self.assert_no_errors(page)

    def test_creeping_far_in_small_steps_does_not_end_it(self):
        page = self.open()
        page.enter_full_screen(100, 500)
        for i in range(60):
            page.move(100 + 5 * i, 500 - 4 * i)
        self.assert_heard(page, 100 + 5 * 59, 500 - 4 * 59)
        self.assert_still_running(page, "creeping 5 pixels at a time")

    def test_clicks_and_a_drag_do_not_end_it_but_the_next_plain_move_does(self):
        page = self.open()
        page.enter_full_screen(402, 300)
        page.move(400, 300)
        self.assert_heard(page, 400, 300)
        page.click(400, 300)
        page.click(400, 300, button="right")
        page.drag(600, 450)
        self.assert_still_running(page, "a click or a drag")
        page.move(601, 450)  # 1 pixel, but far from the last plain position
        self.assertEqual(page.wait_ended(), 0)


class EndTest(WebTestCase):
    def test_after_the_end_nothing_is_drawn_or_turned_and_the_notice_shows(self):
        page = self.open()
        page.key("q")
        self.assertEqual(page.wait_ended(), 0)
        frames, angle = page.frames(), get(page, ANGLE)
        time.sleep(0.6)  # 24 ticks
        self.assertEqual(page.frames(), frames, "frames drawn after the end")
        self.assertEqual(get(page, ANGLE), angle, "the timer still turns the scene")
        notice = page.eval("""(() => { const n = document.getElementById('ended');
            return [n.hidden, n.innerText, getComputedStyle(document.elementFromPoint(400, 300))
                    .cursor]; })()""")
        self.assertFalse(notice[0], "no notice")
        self.assertIn("ended", notice[1])
        self.assertIn("click", notice[1].lower())
        self.assertNotEqual(notice[2], "none", "the pointer is still hidden")
        self.assertEqual(page.eval("getComputedStyle(Module.canvas).display"), "none")
        # Keys and moves reach nothing now (Enter and Space start it again:
        # test_visitors.RestartTest).
        page.key("ArrowLeft")
        page.key("a")
        page.move(100, 100)
        page.move(500, 500)
        self.assertEqual(page.frames(), frames)

    def test_a_click_on_the_notice_starts_it_again(self):
        page = self.open()
        page.key("Escape")
        self.assertEqual(page.wait_ended(), 0)
        page.click(400, 300)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            try:
                if page.frames() and page.ended() is None:
                    break
            except Exception:  # the page is reloading
                pass
            time.sleep(0.1)
        self.assertIsNone(page.ended())
        page.wait_frames(5)
        self.assertTrue(page.eval("document.getElementById('ended').hidden"))
        self.assertEqual(get(page, ANIMATE), 1)


class FirefoxStartTest(StartTest):
    BROWSER = "firefox"


class FirefoxTurnTest(TurnTest):
    BROWSER = "firefox"


class FirefoxKeysTest(KeysTest):
    BROWSER = "firefox"


class FirefoxPointerTest(PointerTest):
    BROWSER = "firefox"


class FirefoxEndTest(EndTest):
    BROWSER = "firefox"


if __name__ == "__main__":
    unittest.main()
