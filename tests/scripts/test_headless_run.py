"""The headless run behind scripts/run and scripts/make-screenshot: it saves a
screenshot only when the picture shows the scene, and otherwise fails with
one plain line, whatever went wrong, leaving no process behind."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
HEADLESS_RUN = os.path.join(ROOT, "scripts", "lib", "headless_run.py")
sys.path.insert(0, os.path.join(ROOT, "tools"))
from scene_colours import scene_problems  # noqa: E402
from xsession import Image  # noqa: E402

HANG_S = 120  # a bound that only catches a hang


def setting(var):
    value = os.environ.get(var)
    if not value:
        raise unittest.SkipTest(f"{var} is not set: run the tests through ctest")
    return value


def read_png(path):
    out = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                         check=True).stdout
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                          text=True, check=True).stdout.split()
    return Image(int(size[0]), int(size[1]), out)


def headless_run(png, program, *options):
    return subprocess.run(
        [sys.executable, HEADLESS_RUN, "--size", "640x480", "--seconds", "1", *options,
         "--png", png, "--", *program],
        capture_output=True, text=True, timeout=HANG_S, stdin=subprocess.DEVNULL)


def running(marker):
    """Whether any process has marker on its command line."""
    return subprocess.run(["pgrep", "-f", marker], capture_output=True).returncode == 0


class HeadlessRunTest(unittest.TestCase):
    def test_the_program_gives_a_screenshot_of_the_scene(self):
        with tempfile.TemporaryDirectory() as tmp:
            png = os.path.join(tmp, "shot.png")
            res = headless_run(png, [setting("TEATABLE_BIN")])
            self.assertEqual(res.returncode, 0, res.stderr)
            self.assertIn(f"screenshot: {png} (floor red ", res.stdout)
            image = read_png(png)
            self.assertEqual((image.width, image.height), (640, 480))
            self.assertEqual(scene_problems(image), [])

    def test_a_run_that_shows_no_scene_fails_in_one_line_and_leaves_nothing_running(self):
        # Each: (what, program, options, words of the one failure line, a
        # picture of the failure is kept).
        marker = "600.5"  # an argument no other process has
        cases = [
            ("a program that never shows a window", ["sleep", marker],
             ["--window-timeout", "3"],
             "sleep showed no window titled 'Quarn Software' within 3 s", False),
            ("a program that ends before its window", ["sh", "-c", "exit 3", marker], [],
             "sh ended with status 3 before its window appeared", False),
            ("a window that shows only the clear colour", [setting("TEATABLE_FLOOR_BIN"), marker],
             ["--title", "teatable floor", "--frame-timeout", "2"],
             "the screen shows no scene after 2 s (floor cover 0.00% of the frame", True),
        ]
        for what, program, options, words, kept in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as tmp:
                png = os.path.join(tmp, "shot.png")
                with open(png, "wb") as stale:  # a picture from an earlier run
                    stale.write(b"old")
                res = headless_run(png, program, *options)
                self.assertEqual(res.returncode, 1, res.stdout + res.stderr)
                failures = [line for line in res.stderr.splitlines()
                            if line.startswith("headless run failed: ")]
                self.assertEqual(len(failures), 1, res.stderr)
                self.assertIn(words, failures[0])
                self.assertNotIn("screenshot:", res.stdout)
                self.assertFalse(os.path.exists(png), "a screenshot was left at the usual path")
                self.assertEqual(os.path.exists(os.path.join(tmp, "shot-failed.png")), kept)
                self.assertFalse(running(marker), "the program was left running")


if __name__ == "__main__":
    unittest.main()
