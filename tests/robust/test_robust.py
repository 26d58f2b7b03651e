"""teatable in bad conditions: no display, its X server killed under it,
termination signals, and a window squeezed to one pixel.

The time bounds here only catch a hang; they are not performance figures.
"""

import math
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from tests.e2e import gltrace, runs
from tools import program
from tools.xsession import XSession

HANG_S = 20  # far beyond anything a working program needs


def free_display_number():
    """A display number with no server behind it."""
    for n in range(917, 1000):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    raise unittest.SkipTest("no free display number")


def wait_reaped(proc, timeout):
    """Waits for proc with os.wait4; returns (status as Popen gives it, CPU seconds
    of the whole process) or (None, None) if it still runs after timeout."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        pid, raw, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid == proc.pid:
            proc.returncode = (-os.WTERMSIG(raw) if os.WIFSIGNALED(raw)
                               else os.WEXITSTATUS(raw))
            return proc.returncode, usage.ru_utime + usage.ru_stime
        time.sleep(0.02)
    return None, None


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class NoDisplayTest(unittest.TestCase):
    def test_without_an_x_server_glut_reports_it_and_the_program_fails_cleanly(self):
        cases = [("DISPLAY unset", None),
                 ("DISPLAY naming no server", f":{free_display_number()}")]
        for name, display in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as cwd:
                env = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
                if display:
                    env["DISPLAY"] = display
                try:
                    res = subprocess.run([program.binary()], env=env, cwd=cwd,
                                         capture_output=True, text=True, timeout=HANG_S,
                                         stdin=subprocess.DEVNULL)
                except subprocess.TimeoutExpired:
                    self.fail(f"still running after {HANG_S} s with no display")
                # An exit status, not a signal (no crash, no abort, no core).
                self.assertGreater(res.returncode, 0, res.stderr)
                self.assertIn("freeglut", res.stderr)
                self.assertIn("failed to open display", res.stderr)
                self.assertEqual(os.listdir(cwd), [], "left files behind (a core dump?)")


class EndingTest(unittest.TestCase):
    def test_killing_the_x_server_ends_it_without_hanging_or_spinning(self):
        with XSession(800, 600) as x:
            proc = runs.start(x)
            cpu_before = cpu_seconds(proc.pid)
            x.kill_server()
            status, cpu_total = wait_reaped(proc, HANG_S)
            self.assertIsNotNone(status, f"still running {HANG_S} s after its X server died")
            cpu_after = cpu_total - cpu_before
            print(f"ended with status {status}, {cpu_after * 1000:.0f} ms CPU after the kill",
                  file=sys.stderr)
            self.assertGreaterEqual(status, 0, "killed by a signal: a crash")
            # A loop spinning on the dead connection would burn CPU until the bound.
            self.assertLess(cpu_after, HANG_S / 4, "busy while its display was gone")

    def test_sigterm_and_sigint_end_it_promptly(self):
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(sig.name), XSession(640, 480) as x:
                proc = runs.start(x)
                proc.send_signal(sig)
                status = x.wait_exit(proc, HANG_S)
                self.assertEqual(status, -sig, f"after {sig.name}")


class TinyWindowTest(unittest.TestCase):
    def test_a_one_pixel_window_keeps_a_finite_projection_and_the_program_drawing(self):
        def squeeze(x):
            wid = x.wait_window(program.TITLE)
            # openbox holds a full-screen window at the screen's size.
            x.run(["wmctrl", "-i", "-r", str(wid), "-b", "remove,fullscreen"])
            x.run(["xdotool", "windowsize", str(wid), "1", "1"])
            geometry = x.geometry(wid)
            deadline = time.monotonic() + 10
            while geometry[2:] != (1, 1) and time.monotonic() < deadline:
                time.sleep(0.05)
                geometry = x.geometry(wid)
            self.assertEqual(geometry[2:], (1, 1), "the window did not shrink to 1x1")
            time.sleep(0.5)  # frames at 1x1
            x.run(["xdotool", "windowsize", str(wid), "320", "240"])
            time.sleep(0.5)  # and after it

        frames, _ = runs.traced_run(squeeze, 640, 480)
        calls = [c for f in frames for c in f]
        viewports = [i for i, c in enumerate(calls) if c[0] == "glViewport" and c[1][2:] == [1, 1]]
        self.assertTrue(viewports, "no reshape to 1x1 reached the program")
        after = calls[viewports[0]:]
        load = next(i for i, c in enumerate(after) if c[0] == "glLoadIdentity")
        matrix = next(c for c in after[load:] if c[0] == "glMultMatrixd")[1]
        self.assertEqual(len(matrix), 16, matrix)
        self.assertTrue(all(isinstance(v, float) and math.isfinite(v) for v in matrix), matrix)
        # A square window: x and y are scaled alike (aspect 1).
        self.assertAlmostEqual(matrix[0], matrix[5], places=5)
        swaps_after = sum(1 for c in after if c[0] == gltrace.SWAP)
        self.assertGreater(swaps_after, 5, "the program stopped drawing after the squeeze")


if __name__ == "__main__":
    unittest.main()
