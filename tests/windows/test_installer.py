"""The Windows packages of scripts/package-windows: the zip's contents, and
the installer run silently under Wine in a fresh prefix of its own: every
installed piece in place, the installed program drawing the scene and ending
with 0, then a silent uninstall that leaves nothing behind; and the
installer's own texts in the installer's language (InstallerTextsTest)."""

import os
import subprocess
import tempfile
import time
import unittest
import zipfile

from tests.windows import wine_env
from tools import catalogue, program, scene_colours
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


class InstallerTextsTest(unittest.TestCase):
    """The header of the installer's own texts, as the build writes it from
    the catalogue (tools/catalogue.py nsis), in a small installer of the
    same NSIS run under Wine: for each language the installer may run in
    (its LANGID, as NSIS sets $LANGUAGE), every text in that language or, for
    a language the catalogue lacks, in English, with the installed version
    and the installer's own in their places."""

    # (the installer's LANGID, the catalogue's language or None for English)
    CASES = [(0x0409, None), (0x0407, "de"), (0x0C07, "de"), (0x040C, "fr"), (0x0C0A, "es"),
             (0x040A, "es"), (0x0411, None)]
    INSTALLED, OWN = "9.9.9", "1.0.0"
    SEPARATOR = "\r\n--\r\n"

    def test_each_text_in_the_installers_language(self):
        source = os.path.join(catalogue.ROOT, "packaging", "windows", "installer.texts")
        texts = catalogue.installer_texts(source)
        tmp = self.enterContext(tempfile.TemporaryDirectory())
        with open(os.path.join(tmp, "texts.nsh"), "w", encoding="utf-8-sig") as f:
            f.write(catalogue.nsis_header(source))
        lines = ["Unicode true", "Target amd64-unicode", f'!define TEATABLE_VERSION "{self.OWN}"',
                 '!include /CHARSET=UTF8 "texts.nsh"', 'OutFile "texts.exe"',
                 "SilentInstall silent", "RequestExecutionLevel user", "Section",
                 f'  StrCpy $0 "{self.INSTALLED}"', '  FileOpen $9 "$EXEDIR\\texts.txt" w',
                 "  FileWriteUTF16LE /BOM $9 \"\""]
        for langid, _ in self.CASES:
            lines.append(f"  StrCpy $LANGUAGE {langid}")
            for name, _ in texts:
                lines += [f"  !insertmacro TEATABLE_{name} $2",
                          '  FileWriteUTF16LE $9 "$2$\\r$\\n--$\\r$\\n"']
        lines += ["  FileClose $9", "SectionEnd", ""]
        with open(os.path.join(tmp, "texts.nsi"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        made = subprocess.run(["makensis", "-V2", "texts.nsi"], cwd=tmp, capture_output=True,
                              text=True)
        self.assertEqual(made.returncode, 0, made.stdout + made.stderr)
        wine_env.make_prefix()
        with wine_env.desktop() as x:
            status = x.wait_exit(wine_env.start(x, [os.path.join(tmp, "texts.exe")]),
                                 INSTALL_TIMEOUT)
        self.assertEqual(status, 0)
        with open(os.path.join(tmp, "texts.txt"), encoding="utf-16", newline="") as f:
            written = f.read().split(self.SEPARATOR)[:-1]
        expected = []
        for _, lang in self.CASES:
            words = catalogue.translations(lang) if lang else None
            for _, text in texts:
                said = words.gettext(text) if words else text
                expected.append(said.replace("{installed}", self.INSTALLED)
                                .replace("{version}", self.OWN))
        self.assertEqual(written, expected)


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
