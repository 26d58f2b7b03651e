"""The Windows packages of scripts/package-windows: the zip's contents, and
the installer run silently under Wine in a fresh prefix of its own: every
installed piece in place, the installed program drawing the scene and ending
with 0, then a silent uninstall that leaves nothing behind."""

import os
import time
import unittest
import zipfile

from tests.windows import wine_env
from tools import program, scene_colours
from tools.program import VENDOR, setting

INSTALL_TIMEOUT = 120  # generous: only catches a hang
EXIT_TIMEOUT = 20
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TeaTable"
SETTINGS_KEY = rf"HKLM\Software\{VENDOR}\TeaTable"
INSTALL_DIR = r"C:\Program Files\Tea Table"


def version():
    return setting("TEATABLE_VERSION")


class ZipTest(unittest.TestCase):
    def test_holds_the_exe_the_saver_and_a_readme(self):
        folder = f"teatable-{version()}-win64/"
        with zipfile.ZipFile(setting("TEATABLE_WINDOWS_ZIP")) as z:
            self.assertEqual(sorted(z.namelist()),
                             [folder + name for name in ("README.txt", "teatable.exe", "teatable.scr")])
            for name, built in (("teatable.exe", "TEATABLE_WINDOWS_EXE"),
                                ("teatable.scr", "TEATABLE_WINDOWS_SCR")):
                with open(setting(built), "rb") as f:
                    self.assertEqual(z.read(folder + name), f.read(), f"{name} is not the build's")
            readme = z.read(folder + "README.txt")
        self.assertNotIn(b"\n", readme.replace(b"\r\n", b""), "README.txt has bare line feeds")
        text = readme.decode("ascii")
        for words in ("Enter", "Arrow keys", "A, Z", "Esc", "mouse move",  # the keys
                      "Install", "System32", "Screen Saver Settings",  # the saver by hand
                      "Digital Signatures", "SmartScreen", version()):
            self.assertIn(words, text)


class InstallerTest(unittest.TestCase):
    """One sequence: install, look, run, uninstall, look again."""

    def setUp(self):
        drive = wine_env.fresh_prefix(self)
        self.files = {
            "program": os.path.join(drive, "Program Files", program.NAME, "teatable.exe"),
            "screen saver": os.path.join(drive, "windows", "system32", "teatable.scr"),
            "Start-menu shortcut": os.path.join(
                drive, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                program.NAME, f"{program.NAME}.lnk"),
        }
        self.install_dir = os.path.dirname(self.files["program"])
        self.menu_dir = os.path.dirname(self.files["Start-menu shortcut"])

    def run_silently(self, x, argv):
        proc = wine_env.start(x, argv)
        self.assertEqual(x.wait_exit(proc, INSTALL_TIMEOUT), 0, f"{argv} failed")

    def test_silent_install_then_silent_uninstall(self):
        with wine_env.desktop() as x:
            self.run_silently(x, [setting("TEATABLE_WINDOWS_SETUP"), "/S"])
            for what, path in self.files.items():
                self.assertTrue(os.path.isfile(path), f"no {what}: {path}")
            with open(self.files["Start-menu shortcut"], "rb") as f:
                self.assertIn(b"Tea Table\\teatable.exe", f.read())
            for installed, built in ((self.files["program"], "TEATABLE_WINDOWS_EXE"),
                                     (self.files["screen saver"], "TEATABLE_WINDOWS_SCR")):
                with open(installed, "rb") as a, open(setting(built), "rb") as b:
                    self.assertEqual(a.read(), b.read(), f"{installed} is not the build's")
            entry = wine_env.registry(UNINSTALL_KEY)
            self.assertIsNotNone(entry, "no uninstall entry")
            want = {"DisplayName": program.NAME, "DisplayVersion": version(),
                    "Publisher": VENDOR,
                    "DisplayIcon": INSTALL_DIR + r"\teatable.exe",
                    "UninstallString": f'"{INSTALL_DIR}\\Uninstall.exe"'}
            self.assertEqual({k: entry.get(k) for k in want}, want)

            # The installed program, started from its installed place.
            proc = wine_env.start(x, [INSTALL_DIR + r"\teatable.exe"])
            # Full screen, and the keyboard focus for the key that ends it.
            program.wait_shown(x, proc, timeout=INSTALL_TIMEOUT)
            time.sleep(0.5)
            self.assertEqual(scene_colours.scene_problems(x.screenshot()), [])
            x.key("q")
            self.assertEqual(x.wait_exit(proc, EXIT_TIMEOUT), 0)

            # NSIS's uninstaller runs a copy of itself and returns at once:
            # wait for every Wine process to be done.
            self.run_silently(x, [INSTALL_DIR + r"\Uninstall.exe", "/S"])
            wine_env.wait_all_ended(INSTALL_TIMEOUT)
            left = [path for path in (self.install_dir, self.menu_dir, self.files["screen saver"])
                    if os.path.exists(path)]
            self.assertEqual(left, [], "left behind by the uninstall")
            for key in (UNINSTALL_KEY, SETTINGS_KEY):
                self.assertIsNone(wine_env.registry(key), f"{key} left behind")


if __name__ == "__main__":
    unittest.main()
