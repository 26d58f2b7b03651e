"""The page as docs/web.md says to host it: Debian's nginx with the
configuration the page ships (packaging/web/nginx-site.conf), its strict
Content-Security-Policy with Trusted Types included. The page looks and
behaves as with no policy (black, nothing to scroll, its manifest named,
installable, offline, its start-up failures said in words) with no policy
violation; without 'wasm-unsafe-eval' it says the site's policy forbids
WebAssembly."""

import os
import unittest
import urllib.request

from tests.web import web_config
from tests.web.base import CONTROLLED, FAILED, HEIGHT, WIDTH, BrowserTestCase
from tests.web.builds import deploy, nginx_config, page_path
from tools import scene_colours
from tools.webhost import Nginx

POLICY = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; "
          "require-trusted-types-for 'script'")
# Every policy violation the page meets, from before its first script on.
WATCH_VIOLATIONS = """window.__violations = [];
document.addEventListener('securitypolicyviolation', (e) =>
    window.__violations.push(e.violatedDirective + ' ' + e.blockedURI));"""


class HostingTestCase(BrowserTestCase):
    def host(self, policy=None, without=()):
        """The shipped page on nginx, with packaging/web/nginx-site.conf (its
        policy replaced by `policy` if given), the files `without` left out."""
        tmp = self.temp_dir("teatable-hosting-")
        folder = os.path.join(tmp, page_path().strip("/"))
        os.makedirs(folder)
        deploy(web_config.shipped_page(), folder)
        for name in without:
            os.remove(os.path.join(folder, name))
        config = nginx_config(tmp)
        self.assertIn(POLICY, config, "nginx-site.conf sends another policy")
        if policy is not None:
            config = config.replace(POLICY, policy)
        server = Nginx(config, path=page_path()).__enter__()
        self.addCleanup(server.close)
        web = self.session(server=server)
        return server, web

    def open(self, web, **options):
        return web.open(WIDTH, HEIGHT, url=web.server.url, init=WATCH_VIOLATIONS, **options)


class StrictPolicyTest(HostingTestCase):
    def test_the_headers_are_the_documented_ones(self):
        server, _ = self.host()
        with open(os.path.join(web_config.shipped_page(), "index.html")) as f:
            page = f.read()
        versioned = page.split('src="teatable.js')[1].split('"')[0]
        # (address, Cache-Control, Content-Type)
        cases = [("", "no-cache", "text/html"), ("index.html", "no-cache", "text/html"),
                 ("sw.js", "no-cache", "application/javascript"),
                 ("teatable.js" + versioned, "public, max-age=31536000, immutable",
                  "application/javascript"),
                 ("manifest.webmanifest", "no-cache", "application/manifest+json")]
        for address, cache, kind in cases:
            with self.subTest(address=address):
                with urllib.request.urlopen(server.url + address, timeout=30) as answer:
                    self.assertEqual(answer.headers["Content-Security-Policy"], POLICY)
                    self.assertEqual(answer.headers["Cache-Control"], cache)
                    self.assertEqual(answer.headers["Content-Type"].split(";")[0], kind)
                    self.assertEqual(answer.headers["X-Content-Type-Options"], "nosniff")

    def test_under_the_policy_the_page_is_as_without_it(self):
        server, web = self.host()
        page = self.open(web)
        page.wait_frames(5)
        self.assertIsNone(page.eval("document.documentElement.dataset.failed ?? null"))
        shot = page.screenshot()
        self.assertEqual(scene_colours.scene_problems(shot), [])
        # The canvas covers the window edge to edge (no margins), black above
        # the scene.
        self.assertEqual(page.eval("(() => { const r = document.getElementById('scene')"
                                   ".getBoundingClientRect(); "
                                   "return [r.left, r.top, r.width, r.height]; })()"),
                         [0, 0, WIDTH, HEIGHT])
        self.assertTrue(all(scene_colours.is_black(shot.pixel(x, 0)) for x in (0, WIDTH - 1)),
                        "not black at the page's top corners")
        layout = page.eval("""(() => { const s = getComputedStyle(document.body);
            const k = document.getElementById('keys').getBoundingClientRect();
            return [s.margin, document.scrollingElement.scrollHeight <= innerHeight,
                    document.scrollingElement.scrollWidth <= innerWidth,
                    getComputedStyle(document.documentElement).backgroundColor,
                    k.width * k.height <= 1]; })()""")
        self.assertEqual(layout, ["0px", True, True, "rgb(0, 0, 0)", True])
        self.assertTrue(page.eval("!!document.querySelector('link[rel=manifest]')"),
                        "no manifest named")
        if self.BROWSER == "chromium":
            self.assertEqual(page.cdp("Page.getInstallabilityErrors")["installabilityErrors"],
                             [])
        page.wait(CONTROLLED, timeout=60)
        server.stop()
        page.goto(server.url)
        page.wait_frames(5)
        self.assertEqual(page.eval("window.__violations"), [])
        self.assertEqual(web_config.browser_notes(page.messages()), [])

    def test_under_the_policy_a_missing_program_is_said_in_words(self):
        _, web = self.host(without=["teatable.js"])
        page = self.open(web, wait_for=FAILED)
        self.assertEqual(page.eval("document.documentElement.dataset.failed"), "failed")
        self.assertIn("could not start", page.eval("document.getElementById('failed').innerText"))
        self.assertEqual(page.eval("getComputedStyle(document.getElementById('failed')).display"),
                         "flex")
        self.assertEqual(page.eval("window.__violations"), [])

    def test_without_wasm_unsafe_eval_the_page_says_the_policy_forbids_webassembly(self):
        _, web = self.host(policy=POLICY.replace(" 'wasm-unsafe-eval'", ""))
        page = self.open(web, wait_for=FAILED)
        self.assertEqual(page.eval("document.documentElement.dataset.failed"), "blocked")
        text = page.eval("document.getElementById('blocked').innerText")
        for words in ("security policy", "WebAssembly", "wasm-unsafe-eval"):
            self.assertIn(words, text)
        self.assertNotIn("another browser", text)
        self.assertTrue(page.eval("document.getElementById('failed').hidden"))
        self.assertEqual(page.eval("getComputedStyle(document.getElementById('scene')).display"),
                         "none")


class FirefoxStrictPolicyTest(StrictPolicyTest):
    BROWSER = "firefox"


if __name__ == "__main__":
    unittest.main()
