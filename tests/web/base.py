"""What every web test class shares: a browser session per test (ended with
it), and the checks each module makes of a page: no console errors, still
running after an input, where the program heard the pointer. The base of
test_page.WebTestCase, test_visitors.VisitorTestCase,
test_hosting.HostingTestCase, test_updates.UpdateTestCase and
test_frames.FrameTest; the Firefox... classes set BROWSER."""

import shutil
import tempfile
import time
import unittest

from tests.web import web_config
from tests.web.web_config import heard
from tools.webpage import WebSession

WIDTH, HEIGHT = 800, 600  # the window the tests open the page in, in CSS pixels

# The page gave up starting and says why (data-failed names the message).
FAILED = "document.documentElement.dataset.failed != null"
# The page's service worker controls it.
CONTROLLED = "navigator.serviceWorker.controller !== null"


class BrowserTestCase(unittest.TestCase):
    BROWSER = "chromium"  # or "firefox"

    def session(self, folder=None, **options):
        """A browser session (tools.webpage.WebSession) in BROWSER, ended when
        the test ends: on folder's page, the test hooks' build when neither
        folder nor a server (server=, tools.webhost) is given. options go to
        WebSession."""
        if folder is None and options.get("server") is None:
            folder = web_config.test_page()
        web = WebSession(folder, browser=self.BROWSER, **options).__enter__()
        self.addCleanup(web.close)
        return web

    def temp_dir(self, prefix):
        """A fresh folder, deleted with all in it when the test ends."""
        tmp = tempfile.mkdtemp(prefix=prefix)
        self.addCleanup(shutil.rmtree, tmp, ignore_errors=True)
        return tmp

    def assert_no_errors(self, page):
        self.assertEqual(page.errors(), [], "console errors on the page")

    def assert_still_running(self, page, what):
        """what (an input, said in words) did not end the program, and it still
        draws."""
        time.sleep(0.3)
        self.assertIsNone(page.ended(), f"{what} ended the program")
        page.wait_frames(3)

    def assert_heard(self, page, x, y, msg="the program's last pointer position"):
        """The program heard of the pointer at (x, y), in device pixels (see
        web_config.heard)."""
        self.assertEqual(heard(page, x, y), [x, y], msg)
