"""The page on the days after the first visit: a visitor who comes back after a
new build is deployed, whatever changed in it (the program, the page, the
manifest, an icon), whatever cache headers the host sends, in Chromium and in
Firefox ESR; offline after each update; two copies of the page on one site;
and a rebuild after each kind of change, as a developer makes it.

A visit here lasts 10 seconds (VISIT_S) from when the page shows the scene:
the new build must be what the visitor sees at once, and its service worker
must have fetched and installed it before the visit ends, so that the next
visit, offline, shows the new build."""

import hashlib
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from tests.web import web_config
from tests.web.base import CONTROLLED, HEIGHT, WIDTH, BrowserTestCase
from tests.web.builds import PARTS, SEEN, Builds, deploy, nginx_config, page_path
from tools.webhost import Nginx, PlainServer
from tools.xsession import SessionError, wait_for

VISIT_S = 10.0
DRAWN = "window.__teatableFrames > 2"

# The page's registration holds this build's worker (at the given address),
# installed: waiting to take over or in charge. Run in the page.
INSTALLED = """navigator.serviceWorker.getRegistration().then((r) => !!r &&
    [r.waiting, r.active].some((w) => w && w.scriptURL == new URL({address!r}, location.href).href))"""

# The registration for the page's folder has this build's worker in charge and
# none waiting. Run in a page of the same site outside the folder.
IN_CHARGE = """navigator.serviceWorker.getRegistration({folder!r}).then((r) => !!r && !r.waiting &&
    !!r.active && r.active.state == 'activated' && r.active.scriptURL.endsWith({address!r}))"""


def worker_address(build):
    """The address of its service worker that a build's page names (sw.js
    where it names none in its markup)."""
    with open(os.path.join(build, "index.html")) as f:
        text = f.read()
    found = re.search(r'data-service-worker="([^"]+)"', text)
    return found.group(1) if found else "sw.js"


class UpdateTestCase(BrowserTestCase):
    def setUp(self):
        self.tmp = self.temp_dir("teatable-updates-")
        self.site = os.path.join(self.tmp, "site")
        os.makedirs(self.site)
        self.stamp = int(time.time())

    def serve(self, server):
        server.start()
        self.addCleanup(server.close)
        return server

    def deploy(self, build, folder):
        # Each deploy a little later than the one before, as real ones are:
        # hosts that date files by when they were copied date each anew.
        self.stamp += 10
        deploy(build, folder, self.stamp)

    def seen(self, page):
        """SEEN in the page. Firefox has once answered its fetch of the
        manifest with an empty body (JSON.parse: unexpected end of data) just
        as the new build's worker installed and took over; the page's own
        files are all loaded by then (the worker is registered once the scene
        is drawn), so only this probe's fetches meet that moment, and it asks
        again on that error alone."""
        def ask():
            try:
                return page.eval(SEEN)
            except SessionError as error:
                if "JSON.parse" in str(error):
                    return None
                raise
        return wait_for(ask, 10, "which build of each part the page has")


class DeployTest(UpdateTestCase):
    """A visitor's first visit, then each part changed in a new build,
    deployed, and the visitor back: the new build at once, its worker
    installed before the visit ends, and on the next visit, offline, the new
    build."""

    FOLDER = "teatable"

    def returning_visitor(self, server):
        folder = os.path.join(self.site, self.FOLDER)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(self.site, "between.html"), "w") as f:
            f.write('<!DOCTYPE html><title>Elsewhere</title><link rel="icon" href="data:,">\n')
        builds = Builds(os.path.join(self.tmp, "builds"))
        self.deploy(builds.build(), folder)
        server = self.serve(server)
        web = self.session(server=server)
        site = server.url.split("/", 3)
        site = "/".join(site[:3]) + "/"
        url = f"{site}{self.FOLDER}/"
        page = web.open(WIDTH, HEIGHT, url=url)
        page.wait(CONTROLLED, timeout=60)
        self.assertEqual(self.seen(page), [None] * len(PARTS))
        for part in PARTS:
            with self.subTest(changed=part):
                new = builds.build(part)
                self.deploy(new, folder)
                address = worker_address(new)
                # The visit: the new build at once, and its worker fetched and
                # installed before the visit ends.
                page.goto(url, wait_for=DRAWN)
                started = time.monotonic()  # the visitor sees the scene
                self.assertEqual(self.seen(page), builds.seen, "not the new build")
                left = VISIT_S - (time.monotonic() - started)
                page.wait(INSTALLED.format(address=address), timeout=max(left, 0.1))
                print(f"\n{self.BROWSER}, {part} changed: the new build's worker installed "
                      f"{time.monotonic() - started:.1f} s after the scene showed")
                self.assert_no_errors(page)
                # Between visits (on a page of the site outside the page's
                # folder): the new worker takes over once the old one is idle.
                left_at = time.monotonic()
                page.goto(site + "between.html", wait_for="true")
                page.wait(IN_CHARGE.format(folder=url, address=address), timeout=60)
                print(f"{self.BROWSER}, {part} changed: the new build's worker in charge "
                      f"{time.monotonic() - left_at:.1f} s after the visit")
                # The next visit, offline: the new build, from the worker.
                server.stop()
                try:
                    page.goto(url, wait_for=DRAWN)
                    self.assertEqual(self.seen(page), builds.seen, "offline, not the new build")
                    self.assertEqual(page.eval("location.href"), url)
                    self.assert_no_errors(page)
                finally:
                    server.start()

    def test_plain_server_with_no_cache_headers(self):
        self.returning_visitor(PlainServer(self.site, "none"))

    def test_plain_server_with_every_file_last_modified_long_ago(self):
        self.returning_visitor(PlainServer(self.site, "old-last-modified"))

    def test_plain_server_with_a_long_max_age_on_all_but_sw_js(self):
        self.returning_visitor(PlainServer(self.site, "max-age"))

    def test_nginx_with_the_documented_configuration(self):
        self.assertEqual(page_path(), f"/{self.FOLDER}/")
        self.returning_visitor(Nginx(nginx_config(self.site)))


class TwoCopiesTest(UpdateTestCase):
    def test_two_copies_on_one_site_keep_their_own_caches(self):
        # Two builds (a release and a newer staging copy) in two folders of
        # one site, each visited once; then offline, each still opens.
        builds = Builds(os.path.join(self.tmp, "builds"))
        copies = {"teatable": builds.build(), "teatable-staging": builds.build("program")}
        for name, build in copies.items():
            os.makedirs(os.path.join(self.site, name))
            self.deploy(build, os.path.join(self.site, name))
        server = self.serve(PlainServer(self.site))
        web = self.session(server=server)
        page = None
        for name, build in copies.items():
            page = web.open(WIDTH, HEIGHT, url=f"{server.url}{name}/")
            page.wait(CONTROLLED, timeout=60)
            page.wait(INSTALLED.format(address=worker_address(build)), timeout=60)
        server.stop()
        for name, program_build in (("teatable", None), ("teatable-staging", 1)):
            with self.subTest(copy=name):
                page.goto(f"{server.url}{name}/", wait_for=DRAWN)
                self.assertEqual(page.eval("window.teatableBuild ?? null"), program_build)
                kept = page.eval("""caches.keys().then((names) => names.filter(
                    (n) => n.includes(navigator.serviceWorker.controller.scriptURL
                        .replace(/sw\\.js\\?.*$/, ''))))""")
                self.assertEqual(len(kept), 1, f"not one cache of its own: {kept}")
                self.assert_no_errors(page)


class FirefoxDeployTest(DeployTest):
    BROWSER = "firefox"


class FirefoxTwoCopiesTest(TwoCopiesTest):
    BROWSER = "firefox"


class RebuildTest(unittest.TestCase):
    """The page built as a developer builds it (the emscripten preset, from a
    copy of the sources), then rebuilt after each kind of change: each
    rebuild gives a new page and a new service worker, and a build from
    another folder at another time gives the same bytes."""

    def test_every_change_gives_a_new_service_worker(self):
        source = web_config.source_dir()
        tmp = tempfile.mkdtemp(prefix="teatable-rebuild-")
        self.addCleanup(shutil.rmtree, tmp, ignore_errors=True)
        tree = os.path.join(tmp, "tree")
        files = subprocess.run(["git", "ls-files", "-z"], cwd=source, check=True,
                               capture_output=True).stdout.decode().split("\0")
        for name in filter(None, files):
            if os.path.isfile(os.path.join(source, name)):
                os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
                shutil.copy2(os.path.join(source, name), os.path.join(tree, name))
        freeglut = subprocess.run(
            ["bash", "-c", "source scripts/lib/common.sh && freeglut_source"], cwd=source,
            check=True, capture_output=True, text=True).stdout.strip()
        out = os.path.join(tmp, "out")
        preset = ["--preset", "emscripten"]

        def build():
            subprocess.run(["cmake", "--build", *preset, "--target", "teatable_web_files"],
                           cwd=tree, check=True, stdout=subprocess.DEVNULL)
            with open(os.path.join(out, "web", "sw.js"), "rb") as f:
                worker = f.read()
            with open(os.path.join(out, "web", "index.html"), "rb") as f:
                return worker, f.read()

        subprocess.run(["cmake", *preset, f"-DTEATABLE_FREEGLUT_SOURCE={freeglut}",
                        f"-DTEATABLE_WEB_OUTPUT_DIR={out}"],
                       cwd=tree, check=True, stdout=subprocess.DEVNULL)
        first = build()
        self.assertIn(f'const VERSION = "{web_config.version()}";\n'.encode(), first[0])
        for name in ("index.html", "sw.js", "teatable.js", "manifest.webmanifest"):
            with self.subTest(same_bytes=name):
                with open(os.path.join(out, "web", name), "rb") as f, \
                        open(os.path.join(web_config.shipped_page(), name), "rb") as g:
                    self.assertEqual(f.read(), g.read(), "not the shipped page's bytes")

        def append(path, text):
            with open(os.path.join(tree, path), "a") as f:
                f.write(text)

        def retranslate(path, old, new):
            with open(os.path.join(tree, path), encoding="utf-8") as f:
                text = f.read()
            self.assertIn(f'msgstr "{old}"', text)
            with open(os.path.join(tree, path), "w", encoding="utf-8") as f:
                f.write(text.replace(f'msgstr "{old}"', f'msgstr "{new}"'))

        changes = [
            ("the page", lambda: append("src/web/index.html", "<!-- changed -->\n")),
            ("a translation", lambda: retranslate("po/de.po", "Für Vollbild klicken",
                                                  "Klicken für Vollbild")),
            ("its style", lambda: append("src/web/teatable.css", "/* changed */\n")),
            ("its script", lambda: append("src/web/page.js", "// changed\n")),
            ("the manifest", lambda: append("src/web/manifest.webmanifest", "\n")),
            ("an icon", lambda: append("res/icons/teatable-48.png", "\0")),
            ("the program", lambda: append("src/web/page_pre.js",
                                           "Module['teatableChanged'] = true;\n")),
        ]
        seen = {first[0]}
        for change, make in changes:
            with self.subTest(changed=change):
                make()
                worker, page = build()
                self.assertFalse(worker in seen, "the same service worker as before")
                address = f"sw.js?v={hashlib.sha256(worker).hexdigest()[:16]}"
                self.assertIn(f'data-service-worker="{address}"'.encode(), page,
                              "the page does not name its new service worker")
                seen.add(worker)


if __name__ == "__main__":
    unittest.main()
