"""Leak checks in the sanitizer build: the program ends (Esc) with nothing
reported, Mesa's driver set aside by name, and a planted leak of ours is
reported at once."""

import re
import tempfile
import unittest

from tools import program
from tools.xsession import XSession


def run_until_esc(binary):
    """Runs binary in a private X session, ends it with Esc once its window is
    shown, and gives its status (None if it did not end within 60 s) and what
    it wrote on stderr."""
    with tempfile.TemporaryFile() as err, XSession() as x:
        proc = x.start([binary], stderr=err)
        program.wait_shown(x, proc=proc)
        x.key("Escape")
        status = x.wait_exit(proc, 60)
        err.seek(0)
        return status, err.read().decode("utf-8", "replace")


class LeakTest(unittest.TestCase):
    def test_the_program_leaks_nothing_of_its_own(self):
        status, report = run_until_esc(program.binary())
        self.assertEqual(status, 0, report)
        self.assertNotIn("LeakSanitizer", report)

    def test_a_planted_leak_is_reported_and_only_the_drivers_are_set_aside(self):
        status, report = run_until_esc(program.setting("TEATABLE_PLANTED_LEAK"))
        self.assertNotEqual(status, 0, report)
        self.assertRegex(report, r"Direct leak of 4096 byte\(s\) in 1 object\(s\)")
        self.assertIn("plantLeak", report)
        # The driver's allocations were found and set aside by name, not missed.
        used = re.search(r"Suppressions used:\n(.*?)\n-{10,}", report, re.S)
        self.assertIsNotNone(used, report)
        self.assertRegex(used.group(1), r"swrast_dri\.so|libgallium|libGLX_mesa\.so")


if __name__ == "__main__":
    unittest.main()
