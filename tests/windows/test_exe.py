"""The Windows executable as the shell and the loader see it: a GUI program
(no console), the icon group A with its eight 32-bit images, and imports of
Windows' own DLLs only."""

import os
import sys
import unittest

import pe_file

EXE = os.environ.get("TEATABLE_WINDOWS_EXE")

GUI_SUBSYSTEM = 2
ICON_SIZES = [256, 128, 72, 64, 48, 32, 24, 16]
# The system's OpenGL, GLU, GDI, window and kernel DLLs, the multimedia timer
# freeglut uses, the registry for its settings and the C runtime.
SYSTEM_DLLS = {"ADVAPI32.DLL", "GDI32.DLL", "GLU32.DLL", "KERNEL32.DLL", "MSVCRT.DLL",
               "OPENGL32.DLL", "USER32.DLL", "WINMM.DLL"}


class ExecutableTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not EXE:
            sys.exit("TEATABLE_WINDOWS_EXE is not set: run the tests through ctest")
        with open(EXE, "rb") as f:
            cls.pe = pe_file.PeFile(f.read())

    def test_is_a_64_bit_gui_program(self):
        self.assertEqual(self.pe.magic, pe_file.PE32_PLUS)
        self.assertEqual(self.pe.subsystem, GUI_SUBSYSTEM)

    def test_imports_only_windows_dlls(self):
        self.assertEqual({name.upper() for name in self.pe.imported_dlls()}, SYSTEM_DLLS)

    def test_one_icon_group_named_A_with_eight_32_bit_images(self):
        groups = pe_file.icon_groups(self.pe)
        self.assertEqual(list(groups), ["A"])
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


if __name__ == "__main__":
    unittest.main()
