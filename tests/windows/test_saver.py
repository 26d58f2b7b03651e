"""teatable.scr under Wine, started the way Windows starts a screen saver: by
a stand-in for Screen Saver Settings (saver_settings.exe), a window with a
preview pane whose real handles go on the saver's command line.

Each argument form of a mode is one row of that mode's table, run in one
private X session: /s and friends run the scene full screen; /p draws the
turning scene in the pane, at its size, without ever showing a window of its
own, and ends once the pane is destroyed; /c, and no argument at all (as
Windows' convention has it), show the settings dialog owned by the settings
window (or by the window in front, when the handle names none), and no scene,
and end with 0 when it is dismissed.

The settings (SettingsTest): the dialog's controls, driven by keys, what it
stores in the registry and shows again, and the saver and the preview
following what is stored."""

import collections
import os
import re
import tempfile
import time
import unittest

from tests.windows import scene_angle, wine_env
from tools import catalogue, program, scene_colours
from tools.program import setting
from tools.root_watch import RootWatch
from tools.xsession import SessionError, wait_for

SETTINGS_TITLE = "Screen Saver Settings"
DIALOG_TITLE = f"{program.NAME} Settings"
BLACK_TITLE = program.NAME  # the windows on the other monitors
START_TIMEOUT = 60  # Wine's start-up, generous: only catches a hang
EXIT_TIMEOUT = 20
PANE_GONE_TIMEOUT = 5  # "within a few seconds" of the pane's end
# The turn is measured over TURN_SECONDS of pictures; what the settings allow
# at most is held to it with room for the angles' reading (a few degrees each).
TURN_SECONDS = 4.0
TURN_SLACK = 1.25
TURN_NOISE = 3.0  # degrees a second


def windows_path(path):
    """A Unix path as Wine's programs see it (drive Z: is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class StandIn:
    """One run of saver_settings.exe with the saver and an argument pattern."""

    def __init__(self, x, arguments, folder, locale=None):
        self.x, self.report = x, os.path.join(folder, "report.txt")
        for suffix in ("", ".go", ".close"):
            if os.path.exists(self.report + suffix):
                os.remove(self.report + suffix)
        self.wine_log = os.path.join(folder, "wine.log")
        with open(self.wine_log, "w") as log:
            self.proc = wine_env.start(x, [setting("TEATABLE_SAVER_SETTINGS"),
                                           windows_path(self.report),
                                           windows_path(setting("TEATABLE_WINDOWS_SCR")),
                                           arguments], stderr=log, locale=locale)
        fields = self.wait_line("window", START_TIMEOUT).split()
        self.pane_size = (int(fields[4]), int(fields[5]))
        self.wid = x.wait_window(SETTINGS_TITLE, timeout=START_TIMEOUT, proc=self.proc)

    def lines(self):
        if not os.path.exists(self.report):
            return []
        with open(self.report, encoding="utf-8", errors="replace") as f:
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
                with open(self.wine_log) as log:
                    said = log.read().strip()
                raise AssertionError(f"the stand-in ended ({self.proc.returncode}): "
                                     f"{self.lines()}; Wine said: {said or 'nothing'}")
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

    def controls(self):
        """The saver's dialog's controls, in tab order: (focused, class, value,
        text) each, value being a trackbar's position or a button's check."""
        asked = self.report + ".controls"
        open(asked, "w").close()
        try:
            wait_for(lambda: not os.path.exists(asked), START_TIMEOUT, "the dialog's controls",
                     proc=self.proc)
        except SessionError as e:
            raise AssertionError(f"{e}; the stand-in's report: {self.lines()}") from e
        lines = self.lines()
        end = max(i for i, line in enumerate(lines) if line.startswith("controls "))
        count = int(lines[end].split()[1])
        out = []
        for line in lines[end - count : end]:
            _, focused, kind, value, fits, *text = line.split(" ", 5)
            out.append(Control(focused == "1", kind, int(value), text[0] if text else "",
                               fits == "1"))
        return out

    def focus_moved(self, key):
        """The dialog's controls once key has moved the focus off the control
        that had it (under load the dialog may take a moment after the key)."""
        def focus(controls):
            return [i for i, c in enumerate(controls) if c.focused]
        before = focus(self.controls())
        self.x.key(key)

        def moved():
            now = self.controls()
            return now if focus(now) != before else None
        return wait_for(moved, START_TIMEOUT, f"{key} to move the focus", proc=self.proc)

    def finish(self):
        """Waits for the stand-in itself to end (it does once the saver has)."""
        if self.x.wait_exit(self.proc, EXIT_TIMEOUT) is None:
            raise AssertionError("the stand-in did not end after the saver")


# A control of the saver's dialog as the stand-in reports it (fits: its text
# fits it).
Control = collections.namedtuple("Control", "focused kind value text fits")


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
        """Two frames, 0.5 s apart, of the saver's drawing in the pane."""
        wid = preview_window(x, size)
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

    def test_settings_arguments_show_the_dialog_owned_by_the_window(self):
        # A handle that names no window (1 names none under Wine, nor on
        # Windows) counts as none: the window in front, the stand-in's, owns
        # the dialog, as it does with no handle at all.
        with wine_env.desktop() as x:
            for arguments in ("/c", "/c:{window}", "/c {window}", "/C", "", "/c 1", "/c:1"):
                with self.subTest(arguments=arguments):
                    settings = StandIn(x, arguments, self.folder.name)
                    x.wait_focus(settings.wid, timeout=START_TIMEOUT)
                    settings.start_saver()
                    dialog = x.wait_window(DIALOG_TITLE, timeout=START_TIMEOUT)
                    # Owned by the settings window, for Windows and for X.
                    transient = x.run(["xprop", "-id", str(dialog), "WM_TRANSIENT_FOR"])
                    self.assertIn(hex(settings.wid), transient)
                    self.assertEqual(x.find_windows(program.TITLE), [])
                    # Esc (Cancel: nothing stored) dismisses it once the dialog
                    # has the keyboard focus, which comes some time after it shows.
                    x.wait_focus(dialog, timeout=START_TIMEOUT)
                    x.key("Escape")
                    self.assertEqual(settings.saver_status(EXIT_TIMEOUT), 0)
                    settings.finish()
                    self.assertEqual(settings.top_levels(), [(True, "#32770")])


# The saver's settings in the registry, per user, and their defaults.
SETTINGS_KEY = rf"HKCU\Software\{program.VENDOR}\{program.NAME}"
STORED_DEFAULTS = {"TickMilliseconds": 25, "TenthDegreesPerTick": 30, "ShowFrameRate": 0}
TRACKBAR = "msctls_trackbar32"


def stored_settings(x):
    """{value name: number (a REG_DWORD) or text (any other type)} under the
    saver's key, {} when there is no key."""
    status, out = wine_env.run(x, ["reg", "query", SETTINGS_KEY])
    if status != 0:
        return {}
    values = {}
    for line in out.splitlines():
        fields = line.split()
        if len(fields) >= 3 and fields[1].startswith("REG_"):
            values[fields[0]] = int(fields[2], 16) if fields[1] == "REG_DWORD" else fields[2]
    return values


def store_settings(x, values, folder):
    """Makes the saver's key hold exactly values, {value name: number (a
    REG_DWORD) or text (a REG_SZ) or bytes (a REG_BINARY)}: one reg import."""
    lines = ["Windows Registry Editor Version 5.00", "",
             f"[-{SETTINGS_KEY.replace('HKCU', 'HKEY_CURRENT_USER')}]", "",
             f"[{SETTINGS_KEY.replace('HKCU', 'HKEY_CURRENT_USER')}]"]
    for name, value in values.items():
        if isinstance(value, int):
            data = f"dword:{value:08x}"
        elif isinstance(value, bytes):
            data = "hex:" + ",".join(f"{b:02x}" for b in value)
        else:
            data = f'"{value}"'
        lines.append(f'"{name}"={data}')
    path = os.path.join(folder, "settings.reg")
    with open(path, "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    status, out = wine_env.run(x, ["reg", "import", windows_path(path)])
    if status != 0:
        raise AssertionError(f"reg import failed ({status}): {out}")


def forget_settings(x):
    wine_env.run(x, ["reg", "delete", SETTINGS_KEY, "/f"])


def dialog_shows(controls):
    """What the dialog shows: each trackbar's position and the text beside it,
    the whole turn's line and the check box's state."""
    frame, turn = [i for i, c in enumerate(controls) if c.kind == TRACKBAR]
    check = [c for c in controls if c.text == "&Show frame rate"]
    return {"frame rate": (controls[frame].value, controls[frame + 1].text),
            "turning speed": (controls[turn].value, controls[turn + 1].text),
            "whole turn": controls[turn + 2].text,
            "show frame rate": check[0].value if len(check) == 1 else None}


def focused(controls):
    """(class, text) of the control with the keyboard focus."""
    return [(c.kind, c.text) for c in controls if c.focused]


# The frame rate's trackbar runs from 10 frames a second (position 10, a tick
# of 100 ms) to 100 (position 100, 10 ms); the turn's counts tenths of a degree.
SHOWN_DEFAULTS = {"frame rate": (85, "40 frames a second"),
                  "turning speed": (30, "3 degrees a frame"),
                  "whole turn": "A whole turn takes about 3 seconds.",
                  "show frame rate": 0}


def corner_text(image):
    """Pixels of white text in the lower-left corner (where the frame rate is
    drawn): the scene has no white there (the table stays in the middle)."""
    return sum(min(image.pixel(px, py)) >= 200
               for py in range(image.height - 24, image.height) for px in range(0, 80))


def scene_picture(capture, proc=None):
    """The first picture capture() gives that shows the scene."""
    def drawn():
        image = capture()
        return None if scene_colours.scene_problems(image) else image
    return wait_for(drawn, START_TIMEOUT, "the scene", proc=proc)


def preview_window(x, size):
    """The X window the preview draws in: the one of the pane's size.

    Under Wine a child window's GL drawing goes to an X window of its own,
    kept off the screen by Composite and copied into the top-level window's
    picture only when both belong to one process: the pane's window is the
    stand-in's, so its picture on the screen keeps the pane's colour. The
    drawing is read from that X window."""
    pattern = re.compile(rf"^\s*(0x[0-9a-f]+) .*\)  {size[0]}x{size[1]}\+", re.M)

    def one():
        found = pattern.findall(x.run(["xwininfo", "-root", "-tree"]))
        return found[0] if len(found) == 1 else None
    return int(wait_for(one, START_TIMEOUT, "one X window of the pane's size"), 16)


class SettingsTest(unittest.TestCase):
    """The settings dialog and the stored settings, each test with the
    registry's key of its own making, removed again at its end."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def settings_session(self):
        """A private X session whose registry holds no settings of the saver's,
        now and after it."""
        x = self.enterContext(wine_env.desktop())
        forget_settings(x)
        self.addCleanup(forget_settings, x)
        return x

    def open_dialog(self, x, arguments="/c:{window}"):
        """The stand-in, once the saver's dialog it started has the focus."""
        settings = StandIn(x, arguments, self.folder.name)
        x.wait_focus(settings.wid, timeout=START_TIMEOUT)
        settings.start_saver()
        x.wait_focus(x.wait_window(DIALOG_TITLE, timeout=START_TIMEOUT), timeout=START_TIMEOUT)
        return settings

    def close_dialog(self, settings, *keys):
        settings.x.key(*keys)
        self.assertEqual(settings.saver_status(EXIT_TIMEOUT), 0)
        settings.finish()

    def test_the_dialog_shows_the_defaults_stores_on_ok_and_shows_the_stored(self):
        x = self.settings_session()
        settings = self.open_dialog(x)
        controls = settings.controls()
        self.assertEqual(dialog_shows(controls), SHOWN_DEFAULTS)
        # The focus starts on the first control; Tab goes round them in order
        # (each step read once the dialog has moved the focus: under load it
        # may take a moment after the key).
        order = [focused(controls)]
        for _ in range(6):
            order.append(focused(settings.focus_moved("Tab")))
        self.assertEqual(order, [[(TRACKBAR, "")], [(TRACKBAR, "")],
                                 [("Button", "&Show frame rate")],
                                 [("Button", "Restore &Defaults")], [("Button", "OK")],
                                 [("Button", "Cancel")], [(TRACKBAR, "")]])
        self.assertTrue(settings.controls()[1].focused, "Tab did not come back to the frame rate")
        # Each label's mnemonic moves to its control; the check box's toggles it.
        x.key("alt+f", "Home", "alt+t", *["Right"] * 5, "alt+s")
        chosen = {"frame rate": (10, "10 frames a second"),
                  "turning speed": (35, "3.5 degrees a frame"),
                  "whole turn": "A whole turn takes about 10.3 seconds.",
                  "show frame rate": 1}
        self.assertEqual(dialog_shows(settings.controls()), chosen)
        self.assertEqual(stored_settings(x), {}, "stored before OK")
        self.close_dialog(settings, "Return")
        chosen_stored = {"TickMilliseconds": 100, "TenthDegreesPerTick": 35, "ShowFrameRate": 1}
        self.assertEqual(stored_settings(x), chosen_stored)

        # Shown again; Restore Defaults shows the defaults, Cancel stores nothing.
        settings = self.open_dialog(x, "/c {window}")
        self.assertEqual(dialog_shows(settings.controls()), chosen)
        x.key("alt+d")
        self.assertEqual(dialog_shows(settings.controls()), SHOWN_DEFAULTS)
        self.close_dialog(settings, "Escape")
        self.assertEqual(stored_settings(x), chosen_stored)

        # Restore Defaults and OK store the defaults.
        settings = self.open_dialog(x, "/c")
        x.key("alt+d")
        self.close_dialog(settings, "Return")
        self.assertEqual(stored_settings(x), STORED_DEFAULTS)

    def test_values_stored_wrong_show_as_their_defaults_or_within_range(self):
        cases = [
            ("text, none, seven",
             {"TickMilliseconds": "fast", "TenthDegreesPerTick": 0, "ShowFrameRate": 7},
             {"frame rate": (85, "40 frames a second"),
              "turning speed": (5, "0.5 degrees a frame"),
              "whole turn": "A whole turn takes about 18 seconds.", "show frame rate": 1}),
            ("too large, bytes, text",
             {"TickMilliseconds": 4000000000, "TenthDegreesPerTick": bytes([30, 0, 0, 0]),
              "ShowFrameRate": "1"},
             {"frame rate": (10, "10 frames a second"),
              "turning speed": (30, "3 degrees a frame"),
              "whole turn": "A whole turn takes about 12 seconds.", "show frame rate": 0}),
            ("one missing, out of range",
             {"TickMilliseconds": 9, "TenthDegreesPerTick": 101},
             {"frame rate": (100, "100 frames a second"),
              "turning speed": (100, "10 degrees a frame"),
              "whole turn": "A whole turn takes about 0.36 seconds.", "show frame rate": 0}),
        ]
        x = self.settings_session()
        for name, stored, shown in cases:
            with self.subTest(name):
                try:
                    store_settings(x, stored, self.folder.name)
                    kept = stored_settings(x)
                    settings = self.open_dialog(x)
                    self.assertEqual(dialog_shows(settings.controls()), shown)
                    self.close_dialog(settings, "Escape")
                    self.assertEqual(stored_settings(x), kept, "Cancel changed what was stored")
                except BaseException:
                    wine_env.stop_wineserver()  # the dialog left open, for the next case
                    raise

    def test_the_saver_follows_the_stored_settings(self):
        # The frame rate shown in the lower-left corner, and a turn no faster
        # than a tick of 100 ms and half a degree allow: 5 degrees a second
        # (the program's own pace is 120).
        boxes = scene_angle.expected_boxes()
        x = self.settings_session()
        rates = {}
        for stored in ({}, {"ShowFrameRate": 1, "TickMilliseconds": 100,
                            "TenthDegreesPerTick": 5}):
            store_settings(x, stored, self.folder.name)
            proc = wine_env.start(x, [setting("TEATABLE_WINDOWS_SCR"), "/s"])
            program.wait_shown(x, proc, timeout=START_TIMEOUT)
            shot = scene_picture(x.screenshot, proc)
            if stored:
                wait_for(lambda: corner_text(x.screenshot()), START_TIMEOUT,
                         "the frame rate in the lower-left corner", proc=proc)
            else:
                self.assertEqual(corner_text(shot), 0, "text in the corner by default")
            rate, told, taken = scene_angle.measure_turn_rate(x.screenshot, boxes, TURN_SECONDS)
            rates["stored" if stored else "default"] = rate
            print(f"/s, {'stored' if stored else 'default'} settings: turns {rate:.1f} "
                  f"degrees a second ({told} of {taken} screenshots read)")
            x.key("q")
            self.assertEqual(x.wait_exit(proc, EXIT_TIMEOUT), 0)
        self.assertLessEqual(rates["stored"], 5 * TURN_SLACK + TURN_NOISE)

    def test_the_preview_follows_the_stored_settings(self):
        # The frame rate shown in the pane's lower-left corner, and a turn no
        # faster than a tick of 100 ms allows: 30 degrees a second at the
        # program's 3 degrees a tick (its own pace is 120).
        boxes = scene_angle.expected_boxes()
        x = self.settings_session()
        rates = {}
        for stored in ({}, {"ShowFrameRate": 1, "TickMilliseconds": 100}):
            store_settings(x, stored, self.folder.name)
            settings = StandIn(x, "/p {pane}", self.folder.name)
            settings.start_saver()
            settings.wait_line("child", START_TIMEOUT)
            wid = preview_window(x, settings.pane_size)
            shot = scene_picture(lambda: x.capture(wid))
            if stored:
                wait_for(lambda: corner_text(x.capture(wid)), START_TIMEOUT,
                         "the frame rate in the pane's lower-left corner")
            else:
                self.assertEqual(corner_text(shot), 0, "text in the corner by default")
            rate, told, taken = scene_angle.measure_turn_rate(lambda: x.capture(wid), boxes,
                                                              TURN_SECONDS)
            rates["stored" if stored else "default"] = rate
            print(f"/p, {'stored' if stored else 'default'} settings: turns {rate:.1f} "
                  f"degrees a second ({told} of {taken} pictures read)")
            settings.destroy_pane()
            self.assertEqual(settings.saver_status(PANE_GONE_TIMEOUT), 0)
            settings.finish()
        self.assertLessEqual(rates["stored"], 30 * TURN_SLACK + TURN_NOISE)


class SettingsLanguageTest(unittest.TestCase):
    """The settings dialog in the user's language (Wine's, from the Unix
    locale): its caption and every text of its controls as the message
    catalogue translates them, the labels' numbers in the language's plural
    form and the regional format's decimal separator; English for a language
    it lacks, each text within its control. Enter still stores what is
    shown."""

    # (the user's locale, the catalogue's language or None for English,
    # the decimal separator of that regional format)
    CASES = [("de_DE.UTF-8", "de", ","), ("fr_FR.UTF-8", "fr", ","), ("es_ES.UTF-8", "es", ","),
             ("ja_JP.UTF-8", None, ".")]
    # The dialog's texts, in the order of its controls (the trackbars' are
    # empty); each label beside or under a trackbar: its two forms and the
    # number it shows once the turn is at its slowest (0.5 degrees a frame).
    TEXTS = ["&Frame rate:", "", ("%s frame a second", "%s frames a second", "40"),
             "&Turning speed:", "", ("%s degree a frame", "%s degrees a frame", "0.5"),
             ("A whole turn takes about %s second.", "A whole turn takes about %s seconds.",
              "18"),
             "&Show frame rate",
             "While it runs, Enter pauses or resumes the turning, the arrow keys move the table "
             "and A and Z shift the view down or up; Esc, any other key or a brisk mouse move "
             "ends it.",
             "Restore &Defaults", "OK", "Cancel"]

    def test_the_dialog_speaks_the_users_language_and_stores_on_enter(self):
        folder = self.enterContext(tempfile.TemporaryDirectory())
        for locale, lang, separator in self.CASES:
            with self.subTest(locale=locale):
                words = catalogue.translations(lang) if lang else None

                def said(text):
                    if isinstance(text, str):
                        return words.gettext(text) if words and text else text
                    one, other, number = text
                    # gettext's plural rules count whole numbers: the form of
                    # 0.5 is the form of 0 (French: one; English: more).
                    count = int(float(number))
                    form = words.ngettext(one, other, count) if words else \
                        (one if count == 1 else other)
                    return form % number.replace(".", separator)

                with wine_env.desktop() as x:
                    forget_settings(x)
                    settings = StandIn(x, "/c:{window}", folder, locale=locale)
                    x.wait_focus(settings.wid, timeout=START_TIMEOUT)
                    settings.start_saver()
                    # The caption, in the language: the window is found by it.
                    dialog = x.wait_window(said(f"{program.NAME} Settings"),
                                           timeout=START_TIMEOUT)
                    x.wait_focus(dialog, timeout=START_TIMEOUT)
                    # The turning speed (the second trackbar) at its slowest.
                    settings.focus_moved("Tab")
                    x.key("Home")

                    def slowest():
                        controls = settings.controls()
                        return controls if controls[4].value == 5 else None
                    controls = wait_for(slowest, START_TIMEOUT, "the slowest turn")
                    self.assertEqual([c.text for c in controls],
                                     [said(text) for text in self.TEXTS])
                    # One layout for every language: each text fits its control.
                    self.assertEqual([c.text for c in controls if not c.fits], [])
                    x.key("Return")
                    self.assertEqual(settings.saver_status(EXIT_TIMEOUT), 0)
                    settings.finish()
                    self.assertEqual(stored_settings(x)["TenthDegreesPerTick"], 5)
                    forget_settings(x)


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
                        blank = [wid for wid in x.find_windows(BLACK_TITLE)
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
