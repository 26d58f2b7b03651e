"""The pace's numbers as the README and docs/ state them, held to src/pace.h,
where the code takes them from. The files a build writes from them (the
XScreenSaver description, the man pages, the Windows README) need no test:
cmake/Pace.cmake writes them from the same lines. Prose cannot be written
by a build, so each sentence that gives a range or a default is checked here,
its numbers worked out from src/pace.h."""

import os
import re
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PACE = os.path.join(ROOT, "src", "pace.h")
LINE = re.compile(r"^constexpr (unsigned int|float|bool) (k\w+) = ([^;]+);$", re.M)


def pace():
    """{name: value} of src/pace.h's constants."""
    with open(PACE) as f:
        text = f.read()
    values = {}
    for kind, name, literal in LINE.findall(text):
        if kind == "float":
            values[name] = float(literal.rstrip("F"))
        elif kind == "bool":
            values[name] = {"true": True, "false": False}[literal]
        else:
            values[name] = int(literal)
    return values


def shown(number):
    """A number as the prose writes it: 3, 0.5, 33.3."""
    return f"{number:.3g}"


def words(path):
    """The file's text, each run of white space one space."""
    with open(os.path.join(ROOT, path)) as f:
        return " ".join(f.read().split())


class PaceInDocsTest(unittest.TestCase):
    def setUp(self):
        p = pace()
        want = ("kTickMilliseconds", "kDegreesPerTick", "kShortestTickMilliseconds",
                "kLongestTickMilliseconds", "kSlowestDegreesPerTick", "kFastestDegreesPerTick",
                "kShowFrameRate")
        self.assertEqual(sorted(p), sorted(want), "src/pace.h's constants")
        self.tick = p["kTickMilliseconds"]
        self.shortest = p["kShortestTickMilliseconds"]
        self.longest = p["kLongestTickMilliseconds"]
        self.degrees = shown(p["kDegreesPerTick"])
        self.slowest = shown(p["kSlowestDegreesPerTick"])
        self.fastest = shown(p["kFastestDegreesPerTick"])
        self.tenths = [round(p[name] * 10) for name in
                       ("kSlowestDegreesPerTick", "kFastestDegreesPerTick", "kDegreesPerTick")]
        self.rate = shown(1000 / self.tick)
        self.shown_rate = f"{1000 / self.tick:.1f}"
        self.lowest_rate = shown(1000 / self.longest)
        self.highest_rate = shown(1000 / self.shortest)
        self.turn_ticks = shown(360 / p["kDegreesPerTick"])
        self.turn = shown(360 / p["kDegreesPerTick"] * self.tick / 1000)
        self.frame_rate = "on" if p["kShowFrameRate"] else "off"

    def assertSays(self, path, *phrases):
        text = words(path)
        for phrase in phrases:
            with self.subTest(path=path, phrase=phrase):
                self.assertIn(" ".join(phrase.split()), text,
                              f"{path} does not say what src/pace.h does")

    def test_readme(self):
        self.assertSays(
            "README.md",
            f"({self.degrees} degrees every {self.tick} ms tick, a turn every {self.turn} s)")

    def test_linux(self):
        us = 1000
        self.assertSays(
            "docs/linux.md",
            f"**Frame rate** (`--delay`, {self.shortest * us} to {self.longest * us} "
            f"microseconds between frames, {self.tick * us} by default;",
            f"**Speed** (`--speed`, {self.slowest} to {self.fastest} degrees a frame, "
            f"{self.degrees} by default)",
            f'(`--fps`: "FPS: {self.shown_rate}" in the lower-left corner)',
            f"`--delay USECS` (brought into {self.shortest * us}-{self.longest * us})",
            f"`--speed DEGREES` ({self.slowest}-{self.fastest},")

    def test_windows(self):
        slowest, fastest, degrees = self.tenths
        self.assertSays(
            "docs/windows.md",
            f"| **Frame rate** (trackbar) | {self.lowest_rate} to {self.highest_rate} frames a "
            f"second | {self.rate} | the delay between frames: {self.longest} to "
            f"{self.shortest} ms, by 1 ms (the program's own is {self.tick} ms) |",
            f"| **Turning speed** (trackbar) | {self.slowest} to {self.fastest} degrees a frame, "
            f"by 0.1 | {self.degrees} |",
            f"| **Show frame rate** (check box) | | {self.frame_rate} | "
            f'"FPS: {self.shown_rate}" in the lower-left corner',
            f"({self.turn} seconds by default: {self.turn_ticks} frames of {self.tick} ms)",
            f"| `TickMilliseconds` | the delay between frames, ms | {self.shortest} to "
            f"{self.longest} | {self.tick} |",
            f"| `TenthDegreesPerTick` | the turn each frame, tenths of a degree | {slowest} to "
            f"{fastest} | {degrees} |",
            f"| `ShowFrameRate` | the frame rate shown: 0 no, any other number yes | 0, 1 | "
            f"{1 if self.frame_rate == 'on' else 0} |",
            f"(0 ms as {self.shortest}, 5000 tenths as {self.fastest} degrees)")

    def test_performance(self):
        self.assertSays("docs/performance.md", f"the {self.tick} ms timer")


if __name__ == "__main__":
    unittest.main()
