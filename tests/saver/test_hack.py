"""The screen-saver hack as the daemons and their settings dialogs run it,
in a private Xvfb with openbox: in a window of the test's own (a plain
top-level window, framed by openbox as a settings dialog would be), the way
each of them names the window; on the root window; and with bad input.

The hack's window must be a child of the given window from its creation:
nothing is ever made or mapped on the root window (watched from before the
hack starts until it ends), with a window manager running."""

import contextlib
import os
import signal
import subprocess
import tempfile
import time
import unittest

from tests.saver import saver_config
from tests.saver.host_window import HostWindow, children, gl_visuals, is_background, window_info
from tools import program, scene_colours
from tools.root_watch import RootWatch
from tools.xsession import SessionError, XSession, wait_for

START_TIMEOUT = 60  # generous: only catches a hang
END_TIMEOUT = 2  # SIGTERM: the daemons wait no longer than this either
GONE_TIMEOUT = 10  # the end of its window
PREVIEW = (400, 300)
RESIZED = (640, 360)


@contextlib.contextmanager
def managed_host(x, size, visual=None):
    """A host window (in the given visual, or the screen's default one) that
    openbox manages, and has let go of on the way out. The next window may get
    the same id, and openbox, still managing the old one, would take it for
    that one and give it the old one's size."""
    with HostWindow(x.display, *size, "Preview", visual=visual) as host:
        wait_for(lambda: host.wid in x.managed_windows(), START_TIMEOUT,
                 "openbox managing the host window")
        yield host
    wait_for(lambda: host.wid not in x.managed_windows(), START_TIMEOUT,
             "openbox letting the host window go")


def background_share(image):
    data = image.data
    pixels = zip(data[0::3], data[1::3], data[2::3])
    return sum(1 for rgb in pixels if is_background(rgb)) / (image.width * image.height)


def start_hack(x, arguments, environment):
    env = {"XSCREENSAVER_WINDOW": ""}
    env.update(environment)
    proc = x.start([saver_config.hack(), *arguments], env=env, stdout=subprocess.PIPE,
                   stderr=subprocess.PIPE, text=True)
    return proc


def wait_child(x, host, size, proc):
    """The hack's window in host once it covers host at size and is viewable."""
    seen = {}

    def covering():
        if proc.poll() is not None:
            raise AssertionError(f"the hack ended ({proc.returncode}): {proc.stderr.read()}")
        seen.clear()
        for child in children(x, host.wid):
            seen[hex(child)] = info = window_info(x, child)
            if info["geometry"] == (0, 0, *size) and info["viewable"]:
                return child
        return None
    try:
        return wait_for(covering, START_TIMEOUT, f"the hack's window covering the host at {size}")
    except (AssertionError, SessionError) as err:
        raise AssertionError(f"{err}; the host's children: {seen}, the host: "
                             f"{window_info(x, host.wid)}") from None


def wait_scene(x, wid):
    """A capture of window wid once it shows the scene and nothing of the
    host's background."""
    seen = []

    def drawn():
        image = x.capture(wid)
        seen[:] = [scene_colours.scene_problems(image), background_share(image)]
        return image if not seen[0] and seen[1] == 0 else None
    try:
        return wait_for(drawn, START_TIMEOUT, "the scene over the whole window")
    except (AssertionError, SessionError) as err:
        raise AssertionError(f"{err}: {seen[0]}, background {seen[1]:.2%}") from None


def screen_with_scene(x):
    image = x.screenshot()
    return None if scene_colours.scene_problems(image) else image


def end_with_sigterm(test, proc):
    began = time.monotonic()
    proc.send_signal(signal.SIGTERM)
    status = XSession.wait_exit(proc, END_TIMEOUT)
    seconds = time.monotonic() - began
    test.assertEqual(status, -signal.SIGTERM,
                     f"not ended by SIGTERM within {END_TIMEOUT} s (status {status})")
    proc.communicate()  # closes its pipes
    return seconds


# How the window reaches the hack: (what, arguments, environment), with
# {hex} and {decimal} standing for the window's id.
FORMS = [
    ("mate-screensaver: no argument, XSCREENSAVER_WINDOW in hex",
     [], {"XSCREENSAVER_WINDOW": "{hex}"}),
    ("xscreensaver daemon: --root, XSCREENSAVER_WINDOW in decimal",
     ["--root"], {"XSCREENSAVER_WINDOW": "{decimal}"}),
    ("xscreensaver-settings preview: --root --window-id",
     ["--root", "--window-id", "{hex}"], {"XSCREENSAVER_WINDOW": "{hex}"}),
    ("older XScreenSaver: -root -window-id in decimal",
     ["-root", "-window-id", "{decimal}"], {}),
]


def filled(form, wid):
    what, arguments, environment = form
    ids = {"hex": hex(wid), "decimal": str(wid)}
    return ([a.format(**ids) for a in arguments],
            {k: v.format(**ids) for k, v in environment.items()})


class RootWatchTest(unittest.TestCase):
    def test_the_watch_sees_a_top_level_window_the_way_it_would_see_the_hacks(self):
        # What the other tests hold the hack to: a top-level window, even one
        # the window manager takes away into its frame at once, shows.
        with XSession(800, 600) as x, RootWatch(x) as watch:
            with HostWindow(x.display, 200, 100, "Top level") as window:
                wait_for(lambda: window.wid in x.managed_windows(), START_TIMEOUT,
                         "openbox managing the window")
                found = watch.put_on_root(client_of=window.wid)
            self.assertIn(("CreateNotify", hex(window.wid)), found)
            self.assertIn(("ReparentNotify", hex(window.wid)), found)


class PreviewTest(unittest.TestCase):
    def test_scene_fills_the_given_window_follows_its_size_and_ends_on_sigterm(self):
        with XSession(1024, 768) as x:
            for form in FORMS:
                with self.subTest(form=form[0]), managed_host(x, PREVIEW) as host:
                    watch = RootWatch(x)
                    self.addCleanup(watch.close)
                    arguments, environment = filled(form, host.wid)
                    proc = start_hack(x, arguments, environment)

                    child = wait_child(x, host, PREVIEW, proc)
                    info = window_info(x, child)
                    self.assertEqual(info["parent"], host.wid)
                    self.assertFalse(info["override"])
                    self.assertEqual(info["visual"], window_info(x, host.wid)["visual"],
                                     "the hack's window is not in the host window's visual")
                    saver_config.keep_shot(wait_scene(x, host.wid), "preview-400x300.png")

                    # The pointer over it, in jumps that would end the program.
                    left, top = self.on_screen(x, host.wid)
                    for dx, dy in ((50, 50), (150, 60), (300, 200), (40, 250), (200, 150)):
                        x.move_pointer(left + dx, top + dy)
                    host.resize(*RESIZED)
                    self.assertEqual(wait_child(x, host, RESIZED, proc), child)
                    image = wait_scene(x, host.wid)
                    self.assertEqual((image.width, image.height), RESIZED)
                    saver_config.keep_shot(image, "preview-640x360.png")
                    saver_config.keep_shot(x.screenshot(), "preview-screen.png")
                    self.assertIsNone(proc.poll(), "the pointer's moves ended it")

                    self.assertEqual(watch.put_on_root(), [],
                                     "a window was made or mapped on the root window")
                    seconds = end_with_sigterm(self, proc)
                    print(f"{form[0]}: ended {seconds * 1000:.0f} ms after SIGTERM")
                    self.assertEqual(watch.put_on_root(), [])

    def test_without_a_window_manager_nothing_is_put_on_the_root_either(self):
        with XSession(800, 600, wm=False) as x, \
                HostWindow(x.display, *PREVIEW, "Preview") as host:
            watch = RootWatch(x)
            self.addCleanup(watch.close)
            arguments, environment = filled(FORMS[1], host.wid)
            proc = start_hack(x, arguments, environment)
            child = wait_child(x, host, PREVIEW, proc)
            self.assertEqual(window_info(x, child)["parent"], host.wid)
            wait_scene(x, host.wid)
            self.assertEqual(watch.put_on_root(), [],
                             "a window was made or mapped on the root window")
            end_with_sigterm(self, proc)

    @staticmethod
    def on_screen(x, wid):
        out = x.run(["xwininfo", "-id", str(wid)])
        values = {line.split(":")[0].strip(): line.split(":")[1].strip()
                  for line in out.splitlines() if ":" in line}
        return int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])

    def test_the_end_of_its_window_ends_it_with_status_0(self):
        with XSession(1024, 768) as x:
            for form in FORMS[:3]:
                with self.subTest(form=form[0]), managed_host(x, PREVIEW) as host:
                    arguments, environment = filled(form, host.wid)
                    proc = start_hack(x, arguments, environment)
                    wait_child(x, host, PREVIEW, proc)
                    wait_scene(x, host.wid)
                    host.destroy()
                    status = XSession.wait_exit(proc, GONE_TIMEOUT)
                    self.assertIsNotNone(status, f"still running {GONE_TIMEOUT} s after its "
                                         "window's end")
                    _out, err = proc.communicate()
                    self.assertEqual(status, 0, f"status {status} after its window's end: {err}")
                    self.assertEqual(err, "")

    def test_the_given_windows_visual_is_the_scenes(self):
        """freeglut on its own takes the first configuration; given a window in
        another GL visual, the hack's window takes that one."""
        with XSession(800, 600) as x:
            visuals = gl_visuals(x.display)
            # Not freeglut's own first choice, visuals[0].
            others = sorted({visuals[-1], visuals[len(visuals) // 2]} - {visuals[0]})
            self.assertTrue(others, f"GL visuals: {[hex(v) for v in visuals]}")
            for visual in others:
                with self.subTest(visual=hex(visual)), \
                        HostWindow(x.display, *PREVIEW, "Preview", visual=visual) as host:
                    self.assertEqual(window_info(x, host.wid)["visual"], visual)
                    proc = start_hack(x, [], {"XSCREENSAVER_WINDOW": hex(host.wid)})
                    child = wait_child(x, host, PREVIEW, proc)
                    self.assertEqual(hex(window_info(x, child)["visual"]), hex(visual))
                    wait_scene(x, host.wid)
                    end_with_sigterm(self, proc)


class RootWindowTest(unittest.TestCase):
    def test_root_alone_draws_below_every_window_and_no_manager_takes_it(self):
        with XSession(1024, 768) as x:
            before = x.managed_windows()
            proc = start_hack(x, ["--root"], {})
            root = int(x.run(["xwininfo", "-root"]).split("Window id:")[1].split()[0], 16)

            def own_window():
                if proc.poll() is not None:
                    raise AssertionError(f"the hack ended ({proc.returncode})")
                for wid in children(x, root):
                    info = window_info(x, wid)
                    if info["geometry"] == (0, 0, x.width, x.height) and info["viewable"]:
                        return wid
                return None
            wid = wait_for(own_window, START_TIMEOUT, "a window covering the root window")
            self.assertTrue(window_info(x, wid)["override"], "a window manager may take it")
            image = wait_for(lambda: screen_with_scene(x), START_TIMEOUT,
                             "the scene on the screen")
            saver_config.keep_shot(image, "root.png")
            self.assertEqual(x.managed_windows(), before)

            # Another window stays above it, as above the root window's picture.
            with HostWindow(x.display, *PREVIEW, "Above") as host:
                wait_for(lambda: host.wid in x.managed_windows(), START_TIMEOUT,
                         "openbox managing a new window")
                stack = children(x, root)
                self.assertGreater(stack.index(wid), stack.index(window_info(x, host.wid)
                                                                 ["parent"]),
                                   "the scene is above an ordinary window")
                self.assertEqual(background_share(x.capture(host.wid)), 1.0)
            end_with_sigterm(self, proc)


# Bad input: (what, arguments, environment, words the one line must hold).
# {dead} is the id of a window that existed and is gone.
BAD = [
    ("an unknown option", ["--frames"], {"XSCREENSAVER_WINDOW": "{live}"}, "unknown option"),
    ("an option with a newline and escape bytes in it",
     ["--root", "--x\nteatable: \x1b[2J"], {"XSCREENSAVER_WINDOW": "{live}"},
     "unknown option '--x\\x0ateatable: \\x1b[2J'"),
    ("a --delay that is no number", ["--root", "--delay", "fast"],
     {"XSCREENSAVER_WINDOW": "{live}"}, "malformed --delay 'fast'"),
    ("a --speed that is no number", ["--root", "--speed", "3x"],
     {"XSCREENSAVER_WINDOW": "{live}"}, "malformed --speed '3x'"),
    ("a malformed --window-id", ["--window-id", "0xzz"], {}, "malformed window id"),
    ("a malformed XSCREENSAVER_WINDOW", ["--root"], {"XSCREENSAVER_WINDOW": "12abc"},
     "malformed XSCREENSAVER_WINDOW"),
    ("--window-id with no value", ["--window-id"], {}, "needs a value"),
    ("a --window-id that is no window", ["--window-id", "{dead}"], {}, "is not a window"),
    ("an XSCREENSAVER_WINDOW that is no window", [], {"XSCREENSAVER_WINDOW": "{dead}"},
     "is not a window"),
    ("no window at all", [], {}, "no window to draw in"),
    ("a display that is not there", ["--root", "--display", ":999"], {},
     "cannot open display"),
]


class BadInputTest(unittest.TestCase):
    def test_bad_input_gives_one_line_and_status_1_and_draws_nothing(self):
        with XSession(640, 480) as x, HostWindow(x.display, 200, 150, "Live") as live:
            ids = {"dead": hex(x.touch_root()), "live": hex(live.wid)}
            watch = RootWatch(x)
            self.addCleanup(watch.close)
            for what, arguments, environment, words in BAD:
                with self.subTest(what):
                    proc = start_hack(x, [a.format(**ids) for a in arguments],
                                      {k: v.format(**ids) for k, v in environment.items()})
                    out, err = proc.communicate(timeout=START_TIMEOUT)
                    self.assertEqual(proc.returncode, 1, err)
                    self.assertEqual(out, "")
                    lines = err.split("\n")
                    self.assertEqual(len(lines), 2, f"stderr: {err!r}")
                    self.assertEqual(lines[1], "", f"stderr: {err!r}")
                    self.assertTrue(lines[0].startswith("teatable: "), lines[0])
                    self.assertIn(words, lines[0])
                    self.assertTrue(all(" " <= c <= "~" for c in lines[0]),
                                    f"a control byte in {lines[0]!r}")
                    self.assertEqual(children(x, live.wid), [])
            self.assertEqual(watch.put_on_root(), [],
                             "a window was made or mapped on the root window")

    def test_help_lists_the_options_and_exits_0(self):
        for option in ("--help", "-help", "-h"):
            with self.subTest(option):
                res = subprocess.run([saver_config.hack(), option], capture_output=True,
                                     text=True, timeout=START_TIMEOUT,
                                     env=dict(os.environ, DISPLAY=":999"))
                self.assertEqual(res.returncode, 0)
                self.assertEqual(res.stderr, "")
                for word in ("--root", "--window-id", "XSCREENSAVER_WINDOW", "SIGTERM",
                             "--fps", "--delay", "--speed", "--window ", "--visual"):
                    self.assertIn(word, res.stdout)


# XScreenSaver's options, as its GL hacks take them and as users copy them
# into programs: lines from stock hacks': each with one dash or two. None of
# them ends the hack; each run draws the scene in the given window.
COMMON_OPTIONS = [
    ["--fps"], ["-fps"], ["--no-fps"], ["-no-fps"], ["--delay", "20000"], ["-delay", "50000"],
    ["--install"], ["-install"], ["--noinstall"], ["--visual", "TrueColor"],
    ["-visual", "default"], ["--mono"], ["-mono"], ["--window"], ["-window"], ["--pair"],
    ["-pair"], ["--speed", "5"], ["-speed", "0.5"],
]

# The frame rate's corner: the lower-left of the window, where "FPS: 40.0"
# is drawn 8 pixels in, white over a black shadow: 80x24 pixels hold it.
FPS_CORNER = (80, 24)


def fps_corner(image):
    width, height = FPS_CORNER
    return image.crop(0, image.height - height, width, height)


def white_share(image):
    data = image.data
    pixels = list(zip(data[0::3], data[1::3], data[2::3]))
    return sum(1 for rgb in pixels if min(rgb) >= 240) / len(pixels)


class CommonOptionsTest(unittest.TestCase):
    def test_every_common_option_draws_the_scene_in_the_given_window(self):
        with XSession(1024, 768) as x:
            for option in COMMON_OPTIONS:
                with self.subTest(option=option), managed_host(x, PREVIEW) as host:
                    proc = start_hack(x, ["--root", *option],
                                      {"XSCREENSAVER_WINDOW": str(host.wid)})
                    child = wait_child(x, host, PREVIEW, proc)
                    self.assertEqual(window_info(x, child)["parent"], host.wid)
                    wait_scene(x, host.wid)
                    self.assertIsNone(proc.poll(), f"{option} ended it")
                    end_with_sigterm(self, proc)

    def test_fps_shows_the_frame_rate_in_the_lower_left_corner(self):
        """White text over a black shadow where the scene has only the floor
        and the clear colour; nothing of it without --fps, or after --no-fps."""
        with XSession(1024, 768) as x:
            for option, shown in ((["--fps"], True), ([], False), (["--fps", "--no-fps"], False)):
                with self.subTest(option=option), managed_host(x, PREVIEW) as host:
                    proc = start_hack(x, ["--root", *option], {"XSCREENSAVER_WINDOW": hex(host.wid)})
                    wait_child(x, host, PREVIEW, proc)
                    wait_scene(x, host.wid)
                    # A second of frames: the rate's first figure.
                    deadline = time.monotonic() + 1.5
                    while time.monotonic() < deadline:
                        time.sleep(0.1)
                    image = x.capture(host.wid)
                    corner = fps_corner(image)
                    share = white_share(corner)
                    saver_config.keep_shot(image, f"fps-{'-'.join(option) or 'none'}.png")
                    if shown:
                        self.assertGreater(share, 0.02, "no frame rate in the corner")
                    else:
                        self.assertEqual(share, 0.0, "white in the corner without --fps")
                    end_with_sigterm(self, proc)

    def test_install_gives_its_window_a_colormap_of_its_own(self):
        with XSession(1024, 768) as x:
            for option, own in ((["--install"], True), ([], False), (["-install", "-noinstall"], False)):
                with self.subTest(option=option), managed_host(x, PREVIEW) as host:
                    proc = start_hack(x, ["--root", *option], {"XSCREENSAVER_WINDOW": hex(host.wid)})
                    child = wait_child(x, host, PREVIEW, proc)
                    wait_scene(x, host.wid)
                    theirs, mine = colormap(x, host.wid), colormap(x, child)
                    if own:
                        self.assertNotEqual(mine, theirs)
                    else:
                        self.assertEqual(mine, theirs)
                    end_with_sigterm(self, proc)

    @unittest.skipUnless(saver_config.probe(), "the frame probe (bench/) is not built")
    def test_delay_and_speed_set_the_pace(self):
        """--delay 100000 --speed 0.5: a frame every 100 ms (a busy machine
        only makes that longer), half a degree further each (the program's
        own: 25 ms, 3 degrees)."""
        with XSession(1024, 768) as x, managed_host(x, PREVIEW) as host, \
                tempfile.TemporaryDirectory() as logs:
            swaps, angles = os.path.join(logs, "swaps"), os.path.join(logs, "angles")
            proc = start_hack(x, ["--root", "--delay", "100000", "--speed", "0.5"],
                              {"XSCREENSAVER_WINDOW": hex(host.wid),
                               "LD_PRELOAD": saver_config.probe(),
                               "TEATABLE_SWAP_LOG": swaps, "TEATABLE_ANGLE_LOG": angles})
            wait_child(x, host, PREVIEW, proc)
            wait_scene(x, host.wid)

            def enough_frames():
                with open(swaps) as f:
                    times = [int(line.split()[0]) for line in f if line.strip()]
                return times if len(times) >= 20 else None
            times = wait_for(enough_frames, START_TIMEOUT, "20 frames drawn")
            with open(angles) as f:
                calls, _low, high, _distinct = f.read().split()
            end_with_sigterm(self, proc)
            intervals = sorted((b - a) / 1e6 for a, b in zip(times, times[1:]))
            median = intervals[len(intervals) // 2]
            print(f"frame intervals (ms): median {median:.1f} of {len(intervals)}")
            self.assertGreaterEqual(median, 80.0, intervals)
            turn = float(high) / (int(calls) - 1)
            print(f"{calls} frames, turned {float(high):g} degrees: {turn:.2f} a frame")
            self.assertEqual(float(high) % 0.5, 0.0)
            self.assertGreaterEqual(turn, 0.5)
            self.assertLess(turn, 1.5, "turning as fast as the program's 3 degrees")


def colormap(x, wid):
    out = x.run(["xwininfo", "-id", str(wid)])
    return next(line.split(":", 1)[1].split()[0] for line in out.splitlines()
                if line.strip().startswith("Colormap:"))


class OwnWindowTest(unittest.TestCase):
    def test_window_alone_opens_a_window_of_its_own_that_closing_ends(self):
        """--window with no window given: as XScreenSaver's hacks do, a window
        of its own (1280x720 asked, the window manager may make it fit), the
        scene in it; the window manager's close ends it with status 0."""
        with XSession(1024, 768) as x:
            proc = start_hack(x, ["--window", "--fps"], {})
            wid = x.wait_window(program.TITLE, timeout=START_TIMEOUT, proc=proc)
            self.assertIn(wid, x.managed_windows())
            image = wait_for(lambda: screen_with_scene(x), START_TIMEOUT, "the scene on the screen")
            saver_config.keep_shot(image, "own-window.png")
            x.close_window(program.TITLE)
            status = XSession.wait_exit(proc, GONE_TIMEOUT)
            self.assertEqual(status, 0, proc.stderr.read() if status is not None else "running")
            proc.communicate()


if __name__ == "__main__":
    unittest.main()
