"""The headless run behind scripts/run and scripts/make-screenshot: it saves a
screenshot only when the picture shows the scene, and otherwise fails with
one plain line, whatever went wrong, leaving no process behind."""

import os
import subprocess
import sys
import tempfile
import unittest

from tools import program
from tools.image import Image
from tools.scene_colours import scene_problems

HANG_S = 120  # a bound that only catches a hang


def headless_run(png, argv, *options):
    """scripts/run's way: tools.headless_run as a module, from the repository's root."""
    return subprocess.run(
        [sys.executable, "-m", "tools.headless_run", "--size", "640x480", "--seconds", "1",
         *options, "--png", png, "--", *argv],
        capture_output=True, text=True, timeout=HANG_S, stdin=subprocess.DEVNULL,
        cwd=program.ROOT)


def running(marker):
    """Whether any process has marker as one of its arguments. (pgrep -f would
    take it as a pattern for whole command lines, and find it in Chromium's
    long numeric ones, say, of tests running alongside.)"""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if marker.encode() in f.read().split(b"\0"):
                    return True
        except OSError:  # ended meanwhile, or not ours to read
            pass
    return False


class HeadlessRunTest(unittest.TestCase):
    def test_the_program_gives_a_screenshot_of_the_scene(self):
        with tempfile.TemporaryDirectory() as tmp:
            png = os.path.join(tmp, "shot.png")
            res = headless_run(png, [program.binary()])
            self.assertEqual(res.returncode, 0, res.stderr)
            self.assertIn(f"screenshot: {png} (floor red ", res.stdout)
            image = Image.read_png(png)
            self.assertEqual((image.width, image.height), (640, 480))
            self.assertEqual(scene_problems(image), [])

    def test_a_run_that_shows_no_scene_fails_in_one_line_and_leaves_nothing_running(self):
        floor = program.setting("TEATABLE_FLOOR_BIN", optional=True)
        if not floor:
            self.skipTest("TEATABLE_FLOOR_BIN is not set: this build has no teatable_floor")
        # Each: (what, argv, options, words of the one failure line, a
        # picture of the failure is kept).
        marker = f"600.{os.getpid()}"  # an argument no other process has: sleep takes it
        cases = [
            ("a program that never shows a window", ["sleep", marker],
             ["--window-timeout", "3"],
             f"sleep showed no window titled {program.TITLE!r} within 3 s", False),
            ("a program that ends before its window", ["sh", "-c", "exit 3", marker], [],
             "sh ended with status 3 before its window appeared", False),
            ("a window that shows only the clear colour", [floor, marker],
             ["--title", "teatable floor", "--frame-timeout", "2"],
             "the screen shows no scene after 2 s (floor cover 0.00% of the frame", True),
        ]
        for what, argv, options, words, kept in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as tmp:
                png = os.path.join(tmp, "shot.png")
                with open(png, "wb") as stale:  # a picture from an earlier run
                    stale.write(b"old")
                res = headless_run(png, argv, *options)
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
