"""teatable.scr under Wine, started the way Windows starts a screen saver: by
a stand-in for Screen Saver Settings (saver_settings.exe), a window with a
preview pane whose real handles go on the saver's command line.

Each argument form of a mode is one row of that mode's table, run in one
private X session: /s and friends run the scene full screen; /p draws the
turning scene in the pane, at its size, without ever showing a window of its
own, and ends once the pane is destroyed; /c, and no argument at all (as
Windows' convention has it), show a dialog owned by the settings window, and
no scene, and end with 0 when it is dismissed."""

import os
import re
import tempfile
import time
import unittest

from tests.windows import wine_env
from tools import program, scene_colours
from tools.program import setting
from tools.root_watch import RootWatch

SETTINGS_TITLE = "Screen Saver Settings"
DIALOG_TITLE = program.NAME
START_TIMEOUT = 60  # Wine's start-up, generous: only catches a hang
EXIT_TIMEOUT = 20
PANE_GONE_TIMEOUT = 5  # "within a few seconds" of the pane's end


def windows_path(path):
    """A Unix path as Wine's programs see it (drive Z: is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class StandIn:
    """One run of saver_settings.exe with the saver and an argument pattern."""

    def __init__(self, x, arguments, folder):
        self.x, self.report = x, os.path.join(folder, "report.txt")
        for suffix in ("", ".go", ".close"):
            if os.path.exists(self.report + suffix):
                os.remove(self.report + suffix)
        self.proc = wine_env.start(x, [setting("TEATABLE_SAVER_SETTINGS"),
                                       windows_path(self.report),
                                       windows_path(setting("TEATABLE_WINDOWS_SCR")), arguments])
        fields = self.wait_line("window", START_TIMEOUT).split()
        self.pane_size = (int(fields[4]), int(fields[5]))
        self.wid = x.wait_window(SETTINGS_TITLE, timeout=START_TIMEOUT, proc=self.proc)

    def lines(self):
        if not os.path.exists(self.report):
            return []
        with open(self.report) as f:
            return f.read().splitlines()

    def wait_line(self, word, timeout):
        """The first report line starting with word, waiting for it."""
        deadline = time.monotonic() + timeout
        while True:
            for line in self.lines():
                if line.split()[0] == word:
                    return line
                if line.split()[0] == "failed":
                    raise AssertionError(f"the stand-in could not start the saver: {line}")
            if time.monotonic() > deadline:
                raise AssertionError(f"no '{word}' from the stand-in within {timeout} s: "
                                     f"{self.lines()}")
            if self.proc.poll() is not None and word != "exit":
                raise AssertionError(f"the stand-in ended ({self.proc.returncode}): "
                                     f"{self.lines()}")
            time.sleep(0.05)

    def start_saver(self):
        open(self.report + ".go", "w").close()
        self.wait_line("started", START_TIMEOUT)

    def destroy_pane(self):
        open(self.report + ".close", "w").close()
        self.wait_line("pane", PANE_GONE_TIMEOUT)

    def saver_status(self, timeout):
        """The saver's exit status as the stand-in saw it."""
        return int(self.wait_line("exit", timeout).split()[1])

    def top_levels(self):
        """(owned by the settings window, class) of each visible top-level
        window the saver showed."""
        return [(line.split()[1] == "1", line.split()[2]) for line in self.lines()
                if line.startswith("toplevel ")]

    def finish(self):
        """Waits for the stand-in itself to end (it does once the saver has)."""
        if self.x.wait_exit(self.proc, EXIT_TIMEOUT) is None:
            raise AssertionError("the stand-in did not end after the saver")


# Wine's holder for the X windows it keeps off the screen (a GL child's among
# them) shows nothing: one pixel, override-redirect, at (-1, -1) under Wine 8
# and at (0, 0) with an empty shape under Wine 10.
def wine_holder(created):
    return created.override and created.geometry[2:] == (1, 1)


class ScreenSaverTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def started(self, x, arguments):
        """The stand-in for this argument pattern, once it has started the saver."""
        settings = StandIn(x, arguments, self.folder.name)
        settings.start_saver()
        return settings

    def test_saver_arguments_run_the_scene_full_screen(self):
        with wine_env.desktop() as x:
            for arguments in ("/s", "-s", "/S"):
                with self.subTest(arguments=arguments):
                    settings = self.started(x, arguments)
                    # Full screen, and the keyboard focus for the key that ends it.
                    program.wait_shown(x, timeout=START_TIMEOUT)
                    time.sleep(0.5)
                    self.assertEqual(scene_colours.scene_problems(x.screenshot()), [])
                    x.key("q")
                    self.assertEqual(settings.saver_status(EXIT_TIMEOUT), 0)
                    settings.finish()

    def test_preview_arguments_draw_in_the_pane_and_end_with_it(self):
        with wine_env.desktop() as x:
            for arguments in ("/p {pane}", "/p:{pane}"):
                with self.subTest(arguments=arguments):
                    settings = StandIn(x, arguments, self.folder.name)
                    watch = RootWatch(x)
                    self.addCleanup(watch.close)
                    settings.start_saver()
                    child = settings.wait_line("child", START_TIMEOUT).split()
                    # A child of the pane, of the saver's process, at the pane's size.
                    self.assertEqual((int(child[1]), int(child[2])), settings.pane_size)
                    self.assertEqual(child[3], "1", "the pane's child is not the saver's")
                    frames = self.preview_frames(x, settings.pane_size)
                    self.assertEqual(scene_colours.scene_problems(frames[0]), [])
                    self.assertNotEqual(frames[0].data, frames[1].data, "the scene does not turn")
                    settings.destroy_pane()
                    gone = time.monotonic()
                    self.assertEqual(settings.saver_status(PANE_GONE_TIMEOUT), 0)
                    print(f"preview {arguments!r}: ended {time.monotonic() - gone:.2f} s "
                          "after its pane")
                    settings.finish()
                    self.assertEqual(watch.shown(ignore=wine_holder), [],
                                     "the preview showed a window")
                    self.assertEqual(settings.top_levels(), [])

    def preview_frames(self, x, size):
        """Two frames, 0.5 s apart, of the saver's drawing in the pane.

        Under Wine a child window's GL drawing goes to an X window of its own,
        kept off the screen by Composite and copied into the top-level window's
        picture only when both belong to one process: the pane's window is the
        stand-in's, so its picture on the screen keeps the pane's colour. The
        drawing is read from that X window (the one of the pane's size)."""
        deadline = time.monotonic() + START_TIMEOUT
        pattern = re.compile(rf"^\s*(0x[0-9a-f]+) .*\)  {size[0]}x{size[1]}\+", re.M)
        while True:
            found = pattern.findall(x.run(["xwininfo", "-root", "-tree"]))
            if len(found) == 1:
                break
            self.assertLess(time.monotonic(), deadline, f"X windows of the pane's size: {found}")
            time.sleep(0.1)
        wid = int(found[0], 16)
        time.sleep(0.5)
        first = x.capture(wid)
        time.sleep(0.5)
        second = x.capture(wid)
        folder = os.environ.get("TEATABLE_SAVE_PREVIEW")  # to look at them
        if folder:
            first.save_png(os.path.join(folder, "preview-drawing.png"))
            x.screenshot().save_png(os.path.join(folder, "preview-screen.png"))
        return first, second

    def test_other_arguments_end_it_with_status_1_showing_nothing(self):
        with wine_env.desktop() as x:
            # 1 names no window under Wine, nor on Windows.
            for arguments in ("/x", "/p", "/p:notanumber", "s", "/p 1", "/p:1"):
                with self.subTest(arguments=arguments):
                    settings = self.started(x, arguments)
                    self.assertEqual(settings.saver_status(EXIT_TIMEOUT), 1)
                    settings.finish()
                    self.assertEqual(settings.top_levels(), [])

    def test_settings_arguments_show_a_dialog_owned_by_the_window(self):
        with wine_env.desktop() as x:
            for arguments in ("/c", "/c:{window}", "/C", ""):
                with self.subTest(arguments=arguments):
                    settings = self.started(x, arguments)
                    dialog = x.wait_window(DIALOG_TITLE, timeout=START_TIMEOUT)
                    # Owned by the settings window, for Windows and for X.
                    transient = x.run(["xprop", "-id", str(dialog), "WM_TRANSIENT_FOR"])
                    self.assertIn(hex(settings.wid), transient)
                    self.assertEqual(x.find_windows(program.TITLE), [])
                    # Enter dismisses it once the dialog has the keyboard
                    # focus, which comes some time after it shows.
                    x.wait_focus(dialog, timeout=START_TIMEOUT)
                    x.key("Return")
                    self.assertEqual(settings.saver_status(EXIT_TIMEOUT), 0)
                    settings.finish()
                    self.assertEqual(settings.top_levels(), [(True, "#32770")])


class TwoMonitorTest(unittest.TestCase):
    HEADS = [(1920, 1080), (1280, 1024)]  # side by side: the second at (1920, 0)
    DESKTOP = "#3a6ea5"  # the root window's colour, where nothing covers it
    DESKTOP_RGB = (0x3A, 0x6E, 0xA5)

    def wine_monitors(self, x):
        """(left, top, right, bottom, primary) of each monitor Wine reports."""
        with tempfile.TemporaryDirectory() as folder:
            report = os.path.join(folder, "monitors.txt")
            proc = wine_env.start(x, [setting("TEATABLE_SAVER_SETTINGS"), windows_path(report),
                                      "--monitors"])
            self.assertEqual(x.wait_exit(proc, START_TIMEOUT), 0, "the monitor report failed")
            with open(report) as f:
                return sorted(tuple(int(v) for v in line.split()[1:])
                              for line in f if line.startswith("monitor "))

    def test_saver_blanks_the_second_monitor_where_input_ends_it(self):
        (w0, h0), (w1, h1) = self.HEADS
        with wine_env.desktop(heads=self.HEADS) as x:
            # Wine 9 and later put every monitor but the primary at the
            # primary's place when the X server has no RandR (their display
            # settings support no other adapter there), and with RandR Xephyr
            # shows Wine one monitor: no Windows program sees two monitors then.
            monitors = self.wine_monitors(x)
            if monitors != [(0, 0, w0, h0, 1), (w0, 0, w0 + w1, h1, 0)]:
                self.skipTest(f"Wine sees the two heads as the monitors {monitors}")
            x.run(["xsetroot", "-solid", self.DESKTOP])
            second = x.screenshot().crop(w0, 0, w1, h1)
            self.assertEqual(second.pixel(w1 // 2, h1 // 2), self.DESKTOP_RGB)
            for ending in ("pointer", "key"):
                with self.subTest(ending=ending):
                    proc = self.start_saver(x)
                    if ending == "pointer":  # the scene's pointer rule, there
                        x.move_pointer(w0 + w1 // 2, h1 // 2)
                        x.move_pointer(w0 + w1 // 2 + 5, h1 // 2 - 5)
                        self.assertIsNone(x.wait_exit(proc, 1.5), "a move of 5 pixels ended it")
                        x.move_pointer(w0 + w1 // 2 + 11, h1 // 2 - 5)
                    else:  # the scene's keys, with the black window in front
                        blank = [wid for wid in x.find_windows(DIALOG_TITLE)
                                 if x.geometry(wid)[0] == w0]
                        self.assertEqual(len(blank), 1, "no one window on the second monitor")
                        x.run(["xdotool", "windowactivate", "--sync", str(blank[0])])
                        x.wait_focus(blank[0], timeout=START_TIMEOUT)
                        x.key("Return", "Right")
                        self.assertIsNone(x.wait_exit(proc, 1.5), "Enter or Right ended it")
                        x.key("q")
                    self.assertEqual(x.wait_exit(proc, EXIT_TIMEOUT), 0)

    def start_saver(self, x):
        """Starts the saver; returns its process once the scene fills the first
        monitor and the second is black."""
        (w0, h0), (w1, h1) = self.HEADS
        proc = wine_env.start(x, [setting("TEATABLE_WINDOWS_SCR"), "/s"])
        # Which of its windows gets the focus is no matter here: the key case
        # gives it to the black window first.
        wid = x.wait_window(program.TITLE, timeout=START_TIMEOUT, proc=proc)
        self.assertEqual(x.wait_geometry(wid, (0, 0, w0, h0)), (0, 0, w0, h0))
        time.sleep(1.0)
        shot = x.screenshot()
        folder = os.environ.get("TEATABLE_SAVE_PREVIEW")  # to look at it
        if folder:
            shot.save_png(os.path.join(folder, "two-monitors.png"))
        self.assertEqual(scene_colours.scene_problems(shot.crop(0, 0, w0, h0)), [])
        second = shot.crop(w0, 0, w1, h1)
        lit = sum(not scene_colours.is_black(second.pixel(px, py))
                  for py in range(0, h1, 4) for px in range(0, w1, 4))
        self.assertEqual(lit, 0, "pixels of the second monitor (1 in 16 looked at) not black")
        return proc

if __name__ == "__main__":
    unittest.main()
