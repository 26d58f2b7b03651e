"""The browser's frame against the native program's, at the same scene state
and window size: the native frame comes from the program's own sources against
the real GL in a private Xvfb (native_frame), the browser's from the page with
test hooks in headless Chromium (FrameTest) and in Firefox ESR, windowed in a
private Xvfb (FirefoxFrameTest). Rasterisers differ along edges, so a few
pixels may differ; no more than 0.1 % of them by more than 2 levels."""

import os
import unittest

from tests.web import web_config
from tests.web.base import BrowserTestCase
from tools.image import Image
from tools.xsession import XSession

MAX_SHARE = 0.001  # of the frame's pixels
LEVELS = 2         # per channel, 0-255

# width, height, angle (degrees), table x, table z, view offset
CASES = [
    (1280, 720, 0.0, 0.0, 0.0, -1.0),
    (1280, 720, 3.0, 0.0, 0.0, -1.0),
    (1280, 720, 90.0, 0.0, 0.0, -1.0),
    (1280, 720, 183.0, 0.0, 0.0, -1.0),
    (1280, 720, 300.0, 2.0, -1.0, 1.0),  # table moved, view shifted
]


def differing(a, b):
    """How many pixels differ by more than LEVELS in any channel."""
    if (a.width, a.height) != (b.width, b.height):
        raise AssertionError(f"sizes differ: {a.width}x{a.height} and {b.width}x{b.height}")
    count = 0
    da, db = a.data, b.data
    for i in range(0, len(da), 3):
        if (abs(da[i] - db[i]) > LEVELS or abs(da[i + 1] - db[i + 1]) > LEVELS
                or abs(da[i + 2] - db[i + 2]) > LEVELS):
            count += 1
    return count


class FrameTest(BrowserTestCase):
    def setUp(self):
        self.tmp = self.temp_dir("teatable-frames-")
        self.x = XSession(1920, 1080, wm=False).__enter__()
        self.addCleanup(self.x.close)
        self.web = self.session()

    def native(self, width, height, angle, table_x, table_z, offset):
        out = os.path.join(self.tmp, f"native-{width}x{height}-{angle:g}.ppm")
        self.x.run([web_config.native_frame(), str(width), str(height), repr(angle),
                    repr(table_x), repr(table_z), repr(offset), out], timeout=60)
        return Image.read_ppm(out)

    def browser(self, page, angle, table_x, table_z, offset):
        # The program's frame alone: the page's tip for full screen (at its top
        # for the first seconds) is not the program's.
        page.eval("document.getElementById('tip').hidden = true")
        web_config.set_state(page, animate=0, angle=angle, table_x=table_x, table_z=table_z,
                             view_offset=offset)
        page.wait_frames(2)  # drawn with the state just set
        return page.screenshot()

    def check(self, page, case):
        width, height, angle, table_x, table_z, offset = case
        got = self.browser(page, angle, table_x, table_z, offset)
        want = self.native(*case)
        bad = differing(got, want)
        share = bad / (width * height)
        print(f"\n{self.BROWSER}, {width}x{height} at {angle:g} degrees, "
              f"table ({table_x:g}, {table_z:g}), "
              f"view {offset:g}: {bad} of {width * height} pixels ({share:.3%}) differ by "
              f"more than {LEVELS} levels")
        self.assertLessEqual(share, MAX_SHARE)
        return got

    def test_frames_at_fixed_angles_match_the_native_program(self):
        page = self.web.open(1280, 720)
        for case in CASES:
            with self.subTest(case=case):
                self.check(page, case)
        # The comparison tells frames apart: 3 degrees off is far over the bound.
        got = self.browser(page, 3.0, 0.0, 0.0, -1.0)
        share = differing(got, self.native(1280, 720, 6.0, 0.0, 0.0, -1.0)) / (1280 * 720)
        self.assertGreater(share, 10 * MAX_SHARE, "frames 3 degrees apart compare as equal")
        self.assert_no_errors(page)

    def test_after_a_resize_the_frame_matches_the_native_program_at_the_new_size(self):
        page = self.web.open(1280, 720)
        for width, height in ((800, 600), (600, 900)):
            with self.subTest(size=(width, height)):
                page.resize(width, height)
                page.wait_frames(2)
                self.check(page, (width, height, 45.0, 0.0, 0.0, -1.0))
        self.assert_no_errors(page)


class FirefoxFrameTest(FrameTest):
    BROWSER = "firefox"


if __name__ == "__main__":
    unittest.main()
