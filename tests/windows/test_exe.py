"""The Windows executables as the shell and the loader see them: GUI programs
(no console) importing Windows' own DLLs only, the icon group A with its eight
32-bit images and GLUT_ICON naming the same images, the application manifest
and the version information; the screen saver's name, and its dialog and
strings in English and in each language of the message catalogue."""

import re
import subprocess
import unittest
import xml.etree.ElementTree as ET

from tools import catalogue, pe_file
from tools.program import NAME, VENDOR, setting

GUI_SUBSYSTEM = 2
ICON_SIZES = [256, 128, 72, 64, 48, 32, 24, 16]
# The system's OpenGL, GLU, GDI, window and kernel DLLs, the multimedia timer
# freeglut uses, the registry (freeglut's and the saver's settings) and the C
# runtime; the screen saver's settings dialog adds the common controls.
SYSTEM_DLLS = {"ADVAPI32.DLL", "GDI32.DLL", "GLU32.DLL", "KERNEL32.DLL", "MSVCRT.DLL",
               "OPENGL32.DLL", "USER32.DLL", "WINMM.DLL"}
COMMON_CONTROLS = "COMCTL32.DLL"

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
}
VFT_APP = 1
RT_DIALOG = 5
RT_STRING = 6
ENGLISH_US = 0x409


class PeChecks:
    """What both binaries must be; a subclass names the file (FILE_VAR, the
    variable holding its path) and its own name (FILE_NAME)."""

    FILE_VAR = FILE_NAME = None
    DLLS = SYSTEM_DLLS

    @classmethod
    def setUpClass(cls):
        with open(setting(cls.FILE_VAR), "rb") as f:
            cls.pe = pe_file.PeFile(f.read())
        cls.version = [int(n) for n in setting("TEATABLE_VERSION").split(".")]

    def test_is_a_64_bit_gui_program(self):
        self.assertEqual(self.pe.magic, pe_file.PE32_PLUS)
        self.assertEqual(self.pe.subsystem, GUI_SUBSYSTEM)

    def test_imports_only_windows_dlls(self):
        self.assertEqual({name.upper() for name in self.pe.imported_dlls()}, self.DLLS)

    def test_icon_group_A_first_with_eight_32_bit_images(self):
        groups = pe_file.icon_groups(self.pe)
        # The shell shows the first group; freeglut loads GLUT_ICON.
        self.assertEqual(list(groups), ["A", "GLUT_ICON"])
        entries = groups["A"]
        self.assertEqual(sorted((e["width"], e["height"]) for e in entries),
                         sorted((n, n) for n in ICON_SIZES))
        for e in entries:
            with self.subTest(size=e["width"]):
                self.assertEqual(e["bits"], 32)
                self.assertIsNotNone(e["image"], f"icon {e['id']} of the group is missing")
                self.assertEqual(e["size"], len(e["image"]))
                kind, width, height, bits = pe_file.describe_icon_image(e["image"])
                self.assertEqual((width, height, bits), (e["width"], e["width"], 32))
                # The largest is stored as a PNG stream, the others as bitmaps.
                self.assertEqual(kind, "png" if e["width"] == 256 else "dib")
                if kind == "dib":
                    # A rounded square: corners (anti-aliased) mostly see-through,
                    # the middle opaque.
                    n = e["width"]
                    alpha = pe_file.dib_alpha(e["image"])
                    corners = [alpha[0], alpha[n - 1], alpha[n * (n - 1)], alpha[n * n - 1]]
                    self.assertLess(max(corners), 64, corners)
                    self.assertEqual(alpha[n * (n // 2) + n // 2], 255)

    def test_glut_icon_is_group_A_again_over_the_same_images(self):
        groups = pe_file.icon_groups(self.pe)
        self.assertEqual(groups["GLUT_ICON"], groups["A"])
        icons = self.pe.resources()[pe_file.RT_ICON]
        self.assertEqual(len(icons), len(ICON_SIZES), "the images are stored once")

    def test_manifest_asks_for_per_monitor_dpi_and_no_elevation(self):
        text = pe_file.manifest(self.pe)
        self.assertIsNotNone(text, "no application manifest (RT_MANIFEST 1)")
        root = ET.fromstring(text)
        self.assertEqual(root.tag, ASM_V1 + "assembly")
        identity = root.find(ASM_V1 + "assemblyIdentity")
        self.assertEqual(identity.get("version"), ".".join(map(str, self.version + [0])))
        self.assertEqual(identity.get("processorArchitecture"), "amd64")
        level = root.find(f"{ASM_V3}trustInfo/{ASM_V3}security/{ASM_V3}requestedPrivileges/"
                          f"{ASM_V3}requestedExecutionLevel")
        self.assertEqual((level.get("level"), level.get("uiAccess")), ("asInvoker", "false"))
        oses = root.findall(f"{COMPATIBILITY}compatibility/{COMPATIBILITY}application/"
                            f"{COMPATIBILITY}supportedOS")
        self.assertEqual({os_.get("Id") for os_ in oses}, SUPPORTED_OS)
        settings = root.find(f"{ASM_V3}application/{ASM_V3}windowsSettings")
        self.assertEqual(settings.find(SETTINGS_2016 + "dpiAwareness").text, "PerMonitorV2")
        self.assertEqual(settings.find(SETTINGS_2005 + "dpiAware").text, "true/pm")
        # The common controls of version 6, in the system's visual style.
        controls = [(a.get("name"), a.get("version"), a.get("publicKeyToken"))
                    for a in root.iterfind(f"{ASM_V1}dependency/{ASM_V1}dependentAssembly/"
                                           f"{ASM_V1}assemblyIdentity")]
        self.assertEqual(controls, [("Microsoft.Windows.Common-Controls", "6.0.0.0",
                                     "6595b64144ccf1df")])

    def test_version_information_is_the_project_version(self):
        info = pe_file.version_info(self.pe)
        self.assertIsNotNone(info, "no VERSIONINFO")
        fixed, strings = info
        major, minor, patch = self.version
        for field in ("file", "product"):
            with self.subTest(field=field):
                self.assertEqual(fixed[f"{field}_version_ms"], major << 16 | minor)
                self.assertEqual(fixed[f"{field}_version_ls"], patch << 16)
        self.assertEqual(fixed["type"], VFT_APP)
        text = ".".join(map(str, self.version))
        want = {"CompanyName": VENDOR, "FileDescription": NAME,
                "ProductName": NAME, "FileVersion": text, "ProductVersion": text,
                "OriginalFilename": self.FILE_NAME, "InternalName": "teatable"}
        self.assertEqual({k: strings.get(k) for k in want}, want)


class ExecutableTest(PeChecks, unittest.TestCase):
    FILE_VAR, FILE_NAME = "TEATABLE_WINDOWS_EXE", "teatable.exe"

    def test_has_no_screen_saver_name(self):
        self.assertNotIn(RT_STRING, self.pe.resources())


class ScreenSaverFileTest(PeChecks, unittest.TestCase):
    FILE_VAR, FILE_NAME = "TEATABLE_WINDOWS_SCR", "teatable.scr"
    DLLS = SYSTEM_DLLS | {COMMON_CONTROLS}

    def test_string_1_is_the_name_screen_saver_settings_lists(self):
        for language in [ENGLISH_US] + [ids[1] for ids in catalogue.RC_LANGUAGES.values()]:
            with self.subTest(language=language):
                self.assertEqual(pe_file.string_table(self.pe, language).get(1), NAME)

    def test_the_dialog_and_the_strings_in_each_language(self):
        """wrestool lists the dialog and both string blocks in English (US)
        and in each language of the catalogue, and the strings are its
        translations."""
        listed = subprocess.run(["wrestool", "-l", setting(self.FILE_VAR)], check=True,
                                capture_output=True, text=True).stdout
        found = {}
        for kind, name, language in re.findall(r"--type=(\d+) --name=(\d+) --language=(\d+)",
                                                listed):
            if kind in ("5", "6"):
                found.setdefault((int(kind), int(name)), set()).add(int(language))
        languages = {ENGLISH_US} | {ids[1] for ids in catalogue.RC_LANGUAGES.values()}
        self.assertEqual(found, {(RT_DIALOG, 2003): languages, (RT_STRING, 1): languages,
                                 (RT_STRING, 2): languages})
        english = pe_file.string_table(self.pe)
        for lang in catalogue.languages():
            words = catalogue.translations(lang)
            strings = pe_file.string_table(self.pe, catalogue.RC_LANGUAGES[lang][1])
            with self.subTest(lang=lang):
                # The frame rate's two forms (ids 17 and 18), the message
                # when the settings cannot be saved (23).
                self.assertEqual([strings[17], strings[18]],
                                 [words.ngettext(english[17], english[18], n) for n in (1, 5)])
                self.assertEqual(strings[23], words.gettext(english[23]))
                self.assertNotEqual(strings[23], english[23])

    def test_settings_dialog_is_resource_2003(self):
        # The number Windows' screen-saver library gives a saver's settings
        # dialog (DLG_SCRNSAVECONFIGURE); the dialog itself is tested running.
        self.assertEqual(list(self.pe.resources().get(RT_DIALOG, {})), [2003])


if __name__ == "__main__":
    unittest.main()
