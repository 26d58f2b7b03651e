"""The installed hack under the real screen-saver daemons, in a private Xvfb
with openbox: XScreenSaver with a programs: line naming it, mate-screensaver
with the theme screensavers-teatable, and xfce4-screensaver (Debian 13) with
the same theme. Each runs as an unprivileged user in a sandbox where the
package is installed (installed.py).

After activation the screen shows the turning scene, drawn by the installed
hack in a child of the daemon's window (nothing of the hack's is made or
mapped on the root window); after deactivation no hack is left, and the
test prints how long it took to go."""

import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from tests.saver import saver_config
from tests.saver.test_hack import fps_corner, white_share
from tools import processes, program, scene_colours
from tests.saver.host_window import window_info
from tests.saver.installed import InstalledLayout, Sandbox, digest_of, hack_processes, wait_gone
from tools.root_watch import RootWatch
from tools.xsession import SessionError, XSession, wait_for

START_TIMEOUT = 60  # generous: a daemon's start on a loaded machine; only catches a hang
GONE_TIMEOUT = 10
WIDTH, HEIGHT = 1024, 768
SESSION_BUS_CONFIG = "/usr/share/dbus-1/session.conf"

# ~/.xscreensaver: the one hack, no fading, no lock. The programs: entry is
# "visual: "name" command", as XScreenSaver reads it.
XSCREENSAVER_SETTINGS = """\
timeout:	0:30:00
lock:		False
splash:		False
fade:		False
unfade:		False
mode:		one
selected:	0
programs:								      \\
  GL: "Tea Table" teatable --root  \\n\\

"""


def xscreensaver_settings(command):
    """~/.xscreensaver with command in its one programs: entry."""
    return XSCREENSAVER_SETTINGS.replace("teatable --root", command)


def programs_entries(text):
    """The commands of a ~/.xscreensaver's programs: list, as XScreenSaver
    reads them: continued lines joined, the visual and the name taken off."""
    joined = re.sub(r"\\\n", " ", text)
    value = re.search(r"^programs:(.*)$", joined, re.M)
    entries = []
    for entry in (value.group(1) if value else "").split("\\n"):
        entry = entry.strip().lstrip("-").strip()
        entry = re.sub(r"^\w+:\s*", "", entry)  # the visual, GL:
        entry = re.sub(r'^"[^"]*"\s*', "", entry)  # the name
        if entry:
            entries.append(" ".join(entry.split()))
    return entries


def hack_argv(pid):
    with open(f"/proc/{pid}/cmdline") as f:
        return f.read().rstrip("\0").split("\0")

# mate-screensaver's settings, through GIO's keyfile backend in the private
# XDG_CONFIG_HOME: one theme, no lock, no activation when idle.
MATE_SETTINGS = """\
[org/mate/screensaver]
mode='single'
themes=['screensavers-teatable']
lock-enabled=false
idle-activation-enabled=false
"""

# xfce4-screensaver's, as xfconfd keeps them: mode 2 is a single theme.
XFCE_SETTINGS = """\
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-screensaver" version="1.0">
  <property name="saver" type="empty">
    <property name="enabled" type="bool" value="true"/>
    <property name="mode" type="int" value="2"/>
    <property name="idle-activation" type="empty">
      <property name="enabled" type="bool" value="false"/>
    </property>
    <property name="themes" type="empty">
      <property name="list" type="array">
        <value type="string" value="screensavers-teatable"/>
      </property>
    </property>
  </property>
  <property name="lock" type="empty">
    <property name="enabled" type="bool" value="false"/>
  </property>
</channel>
"""


class SandboxCase(unittest.TestCase):
    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest("needs root: starts the daemons as nobody, in a mount namespace")


class DaemonCase(SandboxCase):
    """One daemon's run: start it, activate, check the screen and the hack's
    window, deactivate, time the hack's end."""

    def run_daemon(self, name, start, command, activate, deactivate, shot):
        with XSession(WIDTH, HEIGHT) as x, InstalledLayout() as layout, \
                Sandbox(x, layout) as box, tempfile.TemporaryFile("w+") as log:
            print(f"{name}: the package from {layout.source}")
            start(box)
            watch = RootWatch(x)
            self.addCleanup(watch.close)
            daemon = box.start(command, env=self.env, log=log)
            try:
                self.check_run(name, x, layout, box, daemon, watch, activate, deactivate, shot)
            except (AssertionError, SessionError) as err:
                log.seek(0)
                lines = log.read().splitlines()
                raise AssertionError(f"{err}\n{name}'s log, its end:\n" +
                                     "\n".join(lines[-40:])) from None

    def check_run(self, name, x, layout, box, daemon, watch, activate, deactivate, shot):
        namespace = wait_for(lambda: self.started(daemon, box), START_TIMEOUT,
                             f"{name} running")
        wait_for(lambda: self.control(box, activate), START_TIMEOUT,
                 f"{name} taking the activation")
        hacks = wait_for(lambda: hack_processes(namespace), START_TIMEOUT,
                         f"{name} running the installed hack")
        self.assertEqual(len(hacks), 1, f"one monitor, one hack: {hacks}")
        self.assertEqual(digest_of(hacks[0]), layout.hack_digest,
                         "the hack that runs is not the package's")

        first = wait_for(lambda: self.scene_shown(x), START_TIMEOUT,
                         f"the scene on the screen under {name}")
        saver_config.keep_shot(first, shot)
        wait_for(lambda: self.scene_shown(x, unlike=first), START_TIMEOUT,
                 "the scene turning")

        wid = wait_for(lambda: self.hack_window(x), START_TIMEOUT, "the hack's window")
        info = window_info(x, wid)
        parent = window_info(x, info["parent"])
        root = int(x.run(["xwininfo", "-root"]).split("Window id:")[1].split()[0], 16)
        self.assertNotEqual(info["parent"], root, "the hack's window is a top-level")
        self.assertEqual(info["geometry"], (0, 0, *parent["geometry"][2:]))
        self.assertEqual(info["visual"], parent["visual"])
        self.assertEqual(watch.put_on_root(client_of=wid), [],
                         "the hack made or mapped a window on the root window")

        began = time.monotonic()
        self.assertTrue(self.control(box, deactivate), f"{name} refused to deactivate")
        gone = wait_gone(hacks, GONE_TIMEOUT)
        self.assertIsNotNone(gone, f"the hack still runs {GONE_TIMEOUT} s after "
                             "deactivation")
        print(f"{name}: deactivate to hack gone: {(gone - began) * 1000:.0f} ms")
        self.assertEqual(hack_processes(namespace), [])

    env = None

    @staticmethod
    def started(proc, box):
        """The mount namespace of a process started in the sandbox, once it
        has its own; an error if the process has ended (the sandbox could not
        be made, or the daemon failed)."""
        if proc.poll() is not None:
            raise AssertionError(f"it ended at once, with status {proc.returncode} "
                                 "(97: the package could not be overlaid on /usr)")
        return box.namespace(proc)

    @staticmethod
    def control(box, argv):
        return box.run(argv).returncode == 0

    @staticmethod
    def scene_shown(x, unlike=None):
        """A screenshot showing the scene (different from unlike, if given)."""
        image = x.screenshot()
        if scene_colours.scene_problems(image):
            return None
        if unlike is not None and image.data == unlike.data:
            return None
        return image

    @staticmethod
    def hack_window(x):
        tree = x.run(["xwininfo", "-root", "-tree"])
        found = [int(line.split()[0], 16) for line in tree.splitlines()
                 if f'"{program.TITLE}"' in line]
        return found[0] if len(found) == 1 else None


class XScreenSaverTest(DaemonCase):
    def test_programs_line_runs_the_installed_hack_full_screen_and_deactivation_ends_it(self):
        self.run_daemon(
            "xscreensaver", lambda box: box.write(".xscreensaver", XSCREENSAVER_SETTINGS),
            ["xscreensaver", "--no-splash", "--verbose"], ["xscreensaver-command", "-activate"],
            ["xscreensaver-command", "-deactivate"], "xscreensaver-screen.png")


# Options as users copy them from stock hacks' programs: lines, each with the
# dashes those use; the hack's own test (test_hack.py) runs every spelling.
PROGRAMS_OPTIONS = [
    "--fps", "-fps", "--no-fps", "--delay 50000", "-delay 10000", "--install", "-install",
    "--visual TrueColor", "--visual default", "--mono", "--window", "-window", "--pair",
    "--speed 7.5", "--noinstall",
]


class XScreenSaverOptionsTest(SandboxCase):
    def test_each_common_option_in_the_programs_line_draws_the_scene(self):
        """One daemon; for each option, the programs: line changed (the daemon
        reads ~/.xscreensaver again by itself), activation, the package's hack
        running with that option, the scene on the screen, deactivation."""
        with XSession(WIDTH, HEIGHT) as x, InstalledLayout() as layout, \
                Sandbox(x, layout) as box, tempfile.TemporaryFile("w+") as log:
            path = box.write(".xscreensaver", XSCREENSAVER_SETTINGS)
            daemon = box.start(["xscreensaver", "--no-splash", "--verbose"], log=log)
            namespace = wait_for(lambda: DaemonCase.started(daemon, box), START_TIMEOUT,
                                 "xscreensaver running")
            for number, option in enumerate(PROGRAMS_OPTIONS):
                with self.subTest(option=option):
                    command = f"teatable --root {option}"
                    box.write(".xscreensaver", xscreensaver_settings(command))
                    # A newer time than the file had: the daemon looks at it.
                    stamp = time.time() + 2 * (number + 1)
                    os.utime(path, (stamp, stamp))
                    try:
                        self.run_option(x, layout, box, namespace, command)
                    except (AssertionError, SessionError) as err:
                        log.seek(0)
                        raise AssertionError(f"{err}\nxscreensaver's log, its end:\n" +
                                             "\n".join(log.read().splitlines()[-30:])) from None

    def run_option(self, x, layout, box, namespace, command):
        def running_it():
            box.run(["xscreensaver-command", "-activate"])
            for pid in hack_processes(namespace):
                try:
                    if hack_argv(pid) == command.split():
                        return pid
                except OSError:
                    continue
            return None
        pid = wait_for(running_it, START_TIMEOUT, f"the daemon running {command!r}")
        self.assertEqual(digest_of(pid), layout.hack_digest)
        image = wait_for(lambda: DaemonCase.scene_shown(x), START_TIMEOUT,
                         f"the scene on the screen with {command!r}")
        saver_config.keep_shot(image, "xscreensaver-" + "_".join(command.split()[2:]) + ".png")
        self.assertIn(pid, hack_processes(namespace), f"{command!r} ended the hack")
        self.assertEqual(box.run(["xscreensaver-command", "-deactivate"]).returncode, 0)
        self.assertIsNotNone(wait_gone([pid], GONE_TIMEOUT), "the hack outlived deactivation")


class XScreenSaverSettingsTest(SandboxCase):
    def test_settings_list_it_and_preview_the_installed_hack_in_their_pane(self):
        """xscreensaver-settings shows the entry the programs: line names
        and runs the hack for its preview: --root --window-id, in its pane."""
        with XSession(WIDTH, HEIGHT) as x, InstalledLayout() as layout, \
                Sandbox(x, layout) as box:
            box.write(".xscreensaver", XSCREENSAVER_SETTINGS)
            box.start(["xscreensaver", "--no-splash"])
            settings = box.start(["xscreensaver-settings"])
            argv, pane = preview_pane_shows_the_scene(
                self, x, layout, box, settings, ["teatable", "--root", "--window-id"],
                "xscreensaver-settings")
            self.assertEqual(int(argv[3], 16), pane)
            self.assertEqual(len(argv), 4, f"the defaults add options: {argv}")

    def test_settings_list_the_controls_and_a_change_reaches_the_hack(self):
        """The hack's Settings… dialog holds the description's three controls,
        in order: Frame rate and Speed sliders and Show frame rate. Moved
        (the frame rate to High, the speed to Slow, the box ticked), they
        restart the preview with --delay 10000 --speed 0.5 --fps, which shows
        the frame rate; saved, they are the programs: entry in ~/.xscreensaver,
        and the daemon runs the hack with them."""
        wanted = "teatable --root --delay 10000 --speed 0.5 --fps"
        with XSession(WIDTH, HEIGHT) as x, InstalledLayout() as layout, \
                Sandbox(x, layout) as box:
            path = box.write(".xscreensaver", XSCREENSAVER_SETTINGS)
            daemon = box.start(["xscreensaver", "--no-splash"])
            settings = box.start(["xscreensaver-settings"])
            preview_pane_shows_the_scene(self, x, layout, box, settings,
                                         ["teatable", "--root", "--window-id"],
                                         "xscreensaver-settings")
            namespace = box.namespace(settings)
            # Save is the eighth stop of the dialog's keyboard focus: the
            # sliders, the box, the description, Documentation…, Reset to
            # Defaults, Cancel, Save. Where a version orders them otherwise,
            # a Tab more or less: a wrong stop cancels, or leaves the dialog.
            for saves_at in (7, 6, 8, 5, 9):
                dialog = self.open_dialog(x)
                if saves_at == 7:
                    saver_config.keep_shot(x.screenshot(), "xscreensaver-settings-dialog.png")
                x.key("End", "Tab", "Home", "Tab", "space")
                argv, pane = preview_running(self, x, box, namespace, wanted.split())
                x.key(*["Tab"] * (saves_at - 2), "space")
                closed = self.wait_closed(x, dialog)
                with open(path, encoding="utf-8") as f:
                    if wanted in programs_entries(f.read()):
                        break
                if not closed:
                    x.key("Escape")
                    self.wait_closed(x, dialog)
            else:
                self.fail("the dialog's Save never wrote the settings")
            argv, pane = preview_running(self, x, box, namespace, wanted.split())

            def frame_rate_shown():
                image = x.capture(pane)
                return image if white_share(fps_corner(image)) > 0.02 else None
            image = wait_for(frame_rate_shown, START_TIMEOUT, "the frame rate in the preview")
            saver_config.keep_shot(image, "xscreensaver-settings-fps-pane.png")

            # The daemon runs what was saved.
            self.assertEqual(box.run(["xscreensaver-command", "-activate"]).returncode, 0)
            daemon_namespace = box.namespace(daemon)
            pid = wait_for(lambda: next((p for p in hack_processes(daemon_namespace)
                                         if hack_argv(p) == wanted.split()), None),
                           START_TIMEOUT, f"the daemon running {wanted!r}")
            self.assertEqual(box.run(["xscreensaver-command", "-deactivate"]).returncode, 0)
            self.assertIsNotNone(wait_gone([pid], GONE_TIMEOUT))

            # The documentation's commands on the file xscreensaver-settings
            # wrote: taking the line out, as after uninstalling, and putting
            # it back (once, however often the command runs).
            add, remove = documented_commands()
            with open(path, encoding="utf-8") as f:
                saved = programs_entries(f.read())
            self.assertEqual(box.run(["sh", "-c", remove]).returncode, 0)
            with open(path, encoding="utf-8") as f:
                removed = programs_entries(f.read())
            self.assertEqual(removed, [e for e in saved if e != wanted])
            for _ in range(2):
                res = box.run(["sh", "-c", add])
                self.assertEqual(res.returncode, 0, res.stderr)
            with open(path, encoding="utf-8") as f:
                self.assertEqual(programs_entries(f.read()), ["teatable --root", *removed])

            def running_added():
                box.run(["xscreensaver-command", "-select", "1"])
                return next((p for p in hack_processes(daemon_namespace)
                             if hack_argv(p) == ["teatable", "--root"]), None)
            pid = wait_for(running_added, START_TIMEOUT, "the daemon running the added line")
            self.assertEqual(digest_of(pid), layout.hack_digest)

    @staticmethod
    def open_dialog(x):
        """The hack's settings dialog, opened with the main window's Settings…
        (Alt+S): a second window titled as the main one."""
        before = set(x.find_windows(DIALOG_TITLE))
        x.key("alt+s")
        return wait_for(lambda: next(iter(set(x.find_windows(DIALOG_TITLE)) - before), None),
                        START_TIMEOUT, "the Tea Table settings dialog")

    @staticmethod
    def wait_closed(x, dialog):
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            if dialog not in x.find_windows(DIALOG_TITLE):
                return True
            time.sleep(0.1)
        return False


DIALOG_TITLE = "XScreenSaver: Tea Table Settings"


def preview_running(test, x, box, namespace, argv_start):
    """The preview's hack once it runs with argv beginning argv_start: its
    argv and its pane."""
    def running():
        for pid in hack_processes(namespace):
            try:
                argv = hack_argv(pid)
                with open(f"/proc/{pid}/environ") as f:
                    environment = dict(v.split("=", 1) for v in f.read().split("\0") if "=" in v)
            except OSError:
                continue
            if argv[:len(argv_start)] == argv_start:
                return argv, int(environment.get("XSCREENSAVER_WINDOW", "0"), 16)
        return None
    return wait_for(running, START_TIMEOUT, f"the preview running {argv_start}")


def preview_pane_shows_the_scene(test, x, layout, box, settings, argv_start, shot):
    """A settings dialog's preview: the package's hack runs with argv
    beginning argv_start, draws in a child of the window in its
    XSCREENSAVER_WINDOW, covering it, and the scene shows there. A dialog may
    restart its preview as it settles, so all of this is one state waited for."""
    namespace = wait_for(lambda: DaemonCase.started(settings, box), START_TIMEOUT,
                         "the settings dialog running")

    def previewing():
        for pid in hack_processes(namespace):
            try:
                with open(f"/proc/{pid}/cmdline") as f:
                    argv = f.read().rstrip("\0").split("\0")
                with open(f"/proc/{pid}/environ") as f:
                    environment = dict(v.split("=", 1) for v in f.read().split("\0") if "=" in v)
                digest = digest_of(pid)
            except OSError:
                continue  # it has just ended
            pane = int(environment.get("XSCREENSAVER_WINDOW", "0"), 16)
            wid = DaemonCase.hack_window(x)
            if not argv[0] or not pane or wid is None or pid not in hack_processes(namespace):
                continue
            try:
                info, pane_info = window_info(x, wid), window_info(x, pane)
            except SessionError:
                continue  # a window of a preview that has just ended
            # The dialog may size its pane after the hack has started: the hack follows.
            if info["parent"] == pane and info["geometry"] == (0, 0, *pane_info["geometry"][2:]):
                return argv, pane, digest
        return None
    argv, pane, digest = wait_for(previewing, START_TIMEOUT,
                                  "the installed hack covering the settings' preview pane")
    test.assertEqual(digest, layout.hack_digest)
    test.assertEqual(argv[:len(argv_start)], argv_start, argv)

    def pane_with_scene():
        image = x.capture(pane)
        return None if scene_colours.scene_problems(image) else image
    image = wait_for(pane_with_scene, START_TIMEOUT, "the scene in the preview pane")
    saver_config.keep_shot(image, shot + "-pane.png")
    saver_config.keep_shot(x.screenshot(), shot + ".png")
    return argv, pane


class SessionBusCase(DaemonCase):
    """Daemons that live on a D-Bus session bus: dbus-run-session gives the
    daemon one of its own, and writes its address where the controlling
    command finds it."""

    @staticmethod
    def bus_command(command):
        return ["sh", "-c", 'exec dbus-run-session --config-file="$HOME/bus.conf" -- "$@"', "sh",
                "sh", "-c", 'echo "$DBUS_SESSION_BUS_ADDRESS" > "$HOME/bus" && exec "$@"',
                "sh", *command]

    @staticmethod
    def write_bus_config(box):
        """The session bus's configuration with its socket in the user's home
        rather than in /tmp: it goes with the home, however the bus ends."""
        with open(SESSION_BUS_CONFIG, encoding="utf-8") as f:
            config = f.read()
        config = config.replace("<listen>unix:tmpdir=/tmp</listen>",
                                f"<listen>unix:dir={box.home}</listen>")
        config = config.replace("<includedir>session.d</includedir>",
                                f"<includedir>{os.path.dirname(SESSION_BUS_CONFIG)}/session.d"
                                "</includedir>")
        box.write("bus.conf", config)

    def control(self, box, argv):
        try:
            with open(box.home + "/bus") as f:
                address = f.read().strip()
        except FileNotFoundError:
            return False
        return box.run(argv, env={"DBUS_SESSION_BUS_ADDRESS": address}).returncode == 0


class MateScreensaverTest(SessionBusCase):
    env = {"GSETTINGS_BACKEND": "keyfile", "XDG_CURRENT_DESKTOP": "MATE"}

    def test_theme_runs_the_installed_hack_full_screen_and_deactivation_ends_it(self):
        self.run_daemon(
            "mate-screensaver",
            lambda box: (self.write_bus_config(box),
                         box.write(".config/glib-2.0/settings/keyfile", MATE_SETTINGS)),
            self.bus_command(["mate-screensaver", "--no-daemon"]),
            ["mate-screensaver-command", "--activate"],
            ["mate-screensaver-command", "--deactivate"], "mate-screen.png")


class MateScreensaverPreferencesTest(SandboxCase):
    def test_preferences_list_it_and_preview_the_installed_hack_in_their_pane(self):
        """mate-screensaver-preferences lists the theme by itself and runs
        its Exec, with no argument, for the preview."""
        with XSession(WIDTH, HEIGHT) as x, InstalledLayout() as layout, \
                Sandbox(x, layout) as box:
            box.write(".config/glib-2.0/settings/keyfile", MATE_SETTINGS)
            SessionBusCase.write_bus_config(box)
            settings = box.start(SessionBusCase.bus_command(["mate-screensaver-preferences"]),
                                 env=MateScreensaverTest.env)
            preview_pane_shows_the_scene(self, x, layout, box, settings,
                                         ["/usr/libexec/xscreensaver/teatable"],
                                         "mate-screensaver-preferences")


class XfceScreensaverTest(SessionBusCase):
    env = {"XDG_CURRENT_DESKTOP": "XFCE"}

    def test_theme_runs_the_installed_hack_full_screen_and_deactivation_ends_it(self):
        if shutil.which("xfce4-screensaver") is None:
            self.skipTest("xfce4-screensaver is not installed (Debian 13 has it, 12 does not)")
        self.run_daemon(
            "xfce4-screensaver",
            lambda box: (self.write_bus_config(box),
                         box.write(".config/xfce4/xfconf/xfce-perchannel-xml/"
                                   "xfce4-screensaver.xml", XFCE_SETTINGS)),
            self.bus_command(["xfce4-screensaver"]),
            ["xfce4-screensaver-command", "--activate"],
            ["xfce4-screensaver-command", "--deactivate"], "xfce-screen.png")


class XfceConfigurationTest(SessionBusCase):
    env = {"XDG_CURRENT_DESKTOP": "XFCE"}

    def test_xfce_finds_the_controls_and_runs_the_hack_with_their_arguments(self):
        """Xfce's per-theme tool reads the same description and calls the
        theme configurable; what its dialog stores in xfconf
        (/screensavers/teatable/arguments, the controls' arguments) the daemon
        puts after the theme's Exec."""
        if shutil.which("xfce4-screensaver") is None:
            self.skipTest("xfce4-screensaver is not installed (Debian 13 has it, 12 does not)")
        listed = subprocess.run(["dpkg", "-L", "xfce4-screensaver"], capture_output=True,
                                text=True, check=True).stdout.split()
        configure = [p for p in listed if os.path.basename(p).startswith(
            "xfce4-screensaver-configure")]
        self.assertTrue(configure, "xfce4-screensaver without its configuration tool")
        arguments = "--delay 10000 --speed 4 --fps"
        stored = ('  <property name="screensavers" type="empty">\n'
                  '    <property name="teatable" type="empty">\n'
                  f'      <property name="arguments" type="string" value="{arguments}"/>\n'
                  '    </property>\n'
                  '  </property>\n')
        settings = XFCE_SETTINGS.replace('  <property name="lock" type="empty">',
                                         stored + '  <property name="lock" type="empty">')
        with XSession(WIDTH, HEIGHT) as x, InstalledLayout() as layout, \
                Sandbox(x, layout) as box:
            check = box.start(["sh", "-c", '"$0" --check screensavers-teatable > "$HOME/check"',
                               configure[0]])
            XSession.wait_exit(check, START_TIMEOUT)
            with open(os.path.join(box.home, "check"), encoding="utf-8") as f:
                said = f.read()
            self.assertIn("is configurable", said)
            self.assertNotIn("not configurable", said)

            self.write_bus_config(box)
            box.write(".config/xfce4/xfconf/xfce-perchannel-xml/xfce4-screensaver.xml", settings)
            daemon = box.start(self.bus_command(["xfce4-screensaver"]), env=self.env)
            namespace = wait_for(lambda: self.started(daemon, box), START_TIMEOUT,
                                 "xfce4-screensaver running")
            wait_for(lambda: self.control(box, ["xfce4-screensaver-command", "--activate"]),
                     START_TIMEOUT, "xfce4-screensaver taking the activation")
            wanted = [HACK_PATH, *arguments.split()]
            wait_for(lambda: next((p for p in hack_processes(namespace)
                                   if hack_argv(p) == wanted), None),
                     START_TIMEOUT, f"xfce4-screensaver running {wanted}")

            def frame_rate_shown():
                image = x.screenshot()
                return image if not scene_colours.scene_problems(image) and \
                    white_share(fps_corner(image)) > 0.02 else None
            image = wait_for(frame_rate_shown, START_TIMEOUT, "the scene with its frame rate")
            saver_config.keep_shot(image, "xfce-arguments.png")


HACK_PATH = "/usr/libexec/xscreensaver/teatable"


def documented_commands():
    """The commands docs/linux.md gives: the one that adds the programs:
    line, and the one that takes it out after uninstalling."""
    with open(os.path.join(os.path.dirname(__file__), "..", "..", "docs", "linux.md"),
              encoding="utf-8") as f:
        text = f.read()
    adds = [b.strip() for b in re.findall(r"```sh\n(.*?)```", text, re.S)
            if "~/.xscreensaver" in b and "programs:" in b]
    removes = re.findall(r"`(sed -i '/\"Tea Table\"[^`]*' ~/.xscreensaver)`", text)
    if len(adds) != 1 or len(removes) != 1:
        raise AssertionError(f"docs/linux.md: {len(adds)} commands that add the line, "
                             f"{len(removes)} that take it out")
    return adds[0], removes[0]


if __name__ == "__main__":
    unittest.main()
