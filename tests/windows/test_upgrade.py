"""The installer over an installed version, under Wine, as one user's
sequence in a fresh prefix: the same version again repairs, a newer one
replaces the older in place (one Apps & features entry, the user's saver
settings and chosen saver kept, the running screen saver replaced when
Windows next starts), an older one is refused when silent, and the
uninstaller leaves only the user's settings.

The newer installer is the Windows build packed again (cpack) under a
higher version, its programs marked so that they tell apart from the
older's."""

import atexit
import functools
import os
import shutil
import subprocess
import tempfile
import unittest

from tests.windows import wine_env
from tools import program
from tools.program import VENDOR, setting

INSTALL_TIMEOUT = 120  # generous: only catches a hang
EXIT_TIMEOUT = 20
UNINSTALL_ROOT = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
UNINSTALL_KEY = UNINSTALL_ROOT + r"\TeaTable"
SETTINGS_KEY = rf"HKCU\Software\{VENDOR}\{program.NAME}"
DESKTOP_KEY = r"HKCU\Control Panel\Desktop"
SESSION_MANAGER = r"HKLM\System\CurrentControlSet\Control\Session Manager"
INSTALL_DIR = r"C:\Program Files\Tea Table"
SAVER = r"C:\windows\system32\teatable.scr"
MARK = b"teatable upgrade test: the newer build"

# Run by cpack after the project's own staging script: marks the programs
# the newer installer holds (bytes past a PE image's end change nothing of it).
MARK_SCRIPT = """\
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/*.exe"
    "${CPACK_TEMPORARY_DIRECTORY}/*.scr")
foreach(path IN LISTS programs)
    file(APPEND "${path}" "%s")
endforeach()
""" % MARK.decode()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def newer_version():
    major, minor, patch = setting("TEATABLE_VERSION").split(".")
    return f"{major}.{minor}.{int(patch) + 1}"


@functools.lru_cache(maxsize=None)
def newer_installer():
    """The Windows build packed as the next version's installer, its programs
    marked; removed when the process ends."""
    tmp = tempfile.mkdtemp(prefix="teatable-upgrade-")
    atexit.register(shutil.rmtree, tmp, True)
    build = os.path.dirname(setting("TEATABLE_WINDOWS_EXE"))
    mark = os.path.join(tmp, "mark.cmake")
    with open(mark, "w") as f:
        f.write(MARK_SCRIPT)
    staged = os.path.join(program.ROOT, "cmake", "CPackStaged.cmake")
    out = os.path.join(tmp, "out")
    res = subprocess.run(["cpack", "-G", "NSIS", "-R", newer_version(), "-B", out,
                          "-D", f"CPACK_PRE_BUILD_SCRIPTS={staged};{mark}"],
                         cwd=build, capture_output=True, text=True, stdin=subprocess.DEVNULL)
    if res.returncode != 0:
        raise AssertionError(f"cpack failed:\n{res.stdout}{res.stderr}")
    setup = os.path.join(out, f"teatable-{setting('TEATABLE_VERSION')}-win64-setup.exe")
    if not os.path.isfile(setup):
        raise AssertionError(f"cpack made no {setup}: {os.listdir(out)}")
    return setup


class UpgradeTest(unittest.TestCase):
    def setUp(self):
        drive = wine_env.fresh_prefix(self)
        self.program = os.path.join(drive, "Program Files", program.NAME, "teatable.exe")
        self.saver = os.path.join(drive, "windows", "system32", "teatable.scr")
        self.older = setting("TEATABLE_WINDOWS_SETUP")

    def install(self, x, setup, status=0, alone=True):
        """Runs an installer (or the uninstaller) silently; alone: with no
        other Windows program running, waits until every Wine process has
        ended (NSIS's uninstaller runs a copy of itself and returns at once)."""
        proc = wine_env.start(x, [setup, "/S"])
        self.assertEqual(x.wait_exit(proc, INSTALL_TIMEOUT), status,
                         f"{os.path.basename(setup)} /S")
        if alone:
            wine_env.wait_all_ended(INSTALL_TIMEOUT)

    def entries(self):
        """The DisplayVersion of each Apps & features entry named Tea Table."""
        res = subprocess.run([wine_env.wine(), "reg", "query", UNINSTALL_ROOT, "/s", "/reg:64"],
                             env=dict(os.environ, **wine_env.env()), capture_output=True,
                             text=True, timeout=60, stdin=subprocess.DEVNULL)
        versions, name, version = [], None, None
        for line in res.stdout.splitlines() + [""]:
            if line.startswith("HKEY_"):
                if name == program.NAME:
                    versions.append(version)
                name = version = None
            parts = line.strip().split(None, 2)
            if len(parts) == 3 and parts[0] == "DisplayName":
                name = parts[2]
            elif len(parts) == 3 and parts[0] == "DisplayVersion":
                version = parts[2]
        if name == program.NAME:
            versions.append(version)
        return versions

    def newer(self, path):
        return read(path).endswith(MARK)

    def test_repair_upgrade_while_the_saver_runs_downgrade_refused_uninstall(self):
        # One user's sequence in one prefix, each step checked before the next.
        newer = newer_installer()
        with wine_env.desktop() as x:
            self.install(x, self.older)
            # The same version again repairs what was lost.
            os.remove(self.program)
            os.remove(self.saver)
            self.install(x, self.older)
            self.assertEqual(self.entries(), [setting("TEATABLE_VERSION")])
            for path, built in ((self.program, "TEATABLE_WINDOWS_EXE"),
                                (self.saver, "TEATABLE_WINDOWS_SCR")):
                self.assertEqual(read(path), read(setting(built)), f"{path} not repaired")

            # The user's settings and chosen screen saver, and the saver running.
            for key, name, kind, value in (
                    (SETTINGS_KEY, "TickMilliseconds", "REG_DWORD", "40"),
                    (DESKTOP_KEY, "SCRNSAVE.EXE", "REG_SZ", SAVER)):
                status, out = wine_env.run(x, ["reg", "add", key, "/v", name, "/t", kind, "/d",
                                               value, "/f"])
                self.assertEqual(status, 0, out)
            kept = {key: wine_env.registry(key) for key in (SETTINGS_KEY, DESKTOP_KEY)}
            saver = wine_env.start(x, [SAVER, "/s"])
            program.wait_shown(x, saver, timeout=INSTALL_TIMEOUT)

            # The newer version in place of the older.
            self.install(x, newer, alone=False)
            self.assertEqual(self.entries(), [newer_version()])
            self.assertTrue(self.newer(self.program), "the program is not the newer one")
            for key, values in kept.items():
                self.assertEqual(wine_env.registry(key), values, f"{key} changed")
            # The running saver holds its file: the newer one waits beside it
            # for Windows' next start.
            self.assertFalse(self.newer(self.saver), "the running saver's file was replaced")
            pending = wine_env.registry(SESSION_MANAGER).get("PendingFileRenameOperations", "")
            self.assertIn("teatable.scr.new", pending)
            x.key("q")
            self.assertEqual(x.wait_exit(saver, EXIT_TIMEOUT), 0)
            restart = wine_env.start(x, ["wineboot", "-r"])  # Windows starts again
            self.assertEqual(x.wait_exit(restart, INSTALL_TIMEOUT), 0)
            wine_env.wait_all_ended(INSTALL_TIMEOUT)
            self.assertTrue(self.newer(self.saver), "the saver is not the newer one after a restart")
            self.assertFalse(os.path.exists(self.saver + ".new"))

            # The older installer, silently, over the newer version: refused.
            self.install(x, self.older, status=2)
            self.assertEqual(self.entries(), [newer_version()])
            self.assertTrue(self.newer(self.program), "the newer program was replaced")
            self.assertTrue(self.newer(self.saver), "the newer saver was replaced")

            # Uninstalled, nothing of the program is left but the user's settings.
            self.install(x, INSTALL_DIR + r"\Uninstall.exe")
            left = [path for path in (os.path.dirname(self.program), self.saver)
                    if os.path.exists(path)]
            self.assertEqual(left, [], "left behind by the uninstall")
            self.assertEqual(self.entries(), [])
            self.assertEqual(wine_env.registry(SETTINGS_KEY), kept[SETTINGS_KEY])


if __name__ == "__main__":
    unittest.main()
