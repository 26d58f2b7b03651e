"""The program as the scripts and the tests meet it: its window's title, the
repository's folders, and the settings CTest hands the tests in their
environment (the programs' paths, the version, ...)."""

import os
import sys

from tools.xsession import SessionError

TITLE = "Quarn Software"  # the program's window, on every platform
NAME = "Tea Table"  # the product, as menus, the page's tab, the saver lists and installers say
VENDOR = "Quarn Software"  # who makes it, as the Windows resources and installer say

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build")


def setting(var, optional=False):
    """The value of a setting CTest gives the tests (TEATABLE_BIN, ...). When it
    is not set the run ends saying so, or, if optional, it is None."""
    value = os.environ.get(var)
    if not value:
        if optional:
            return None
        sys.exit(f"{var} is not set: run the tests through ctest")
    return value


def binary():
    """The program under test, as CTest builds it."""
    return setting("TEATABLE_BIN")


def wait_shown(x, proc=None, timeout=30.0):
    """The id of the program's window in the X session x once it covers the
    screen and has the keyboard focus, so that keys sent now reach it. proc,
    if given, is the process whose end before then is an error. Raises
    SessionError when any of it does not come within timeout seconds."""
    wid = x.wait_window(TITLE, timeout=timeout, proc=proc)
    full = (0, 0, x.width, x.height)
    seen = x.wait_geometry(wid, full, timeout=timeout)
    if seen != full:
        raise SessionError(f"the program's window stayed at {seen}, not {full}")
    x.wait_focus(wid, timeout=timeout)
    return wid
