"""Paths of the programs under test, as CTest hands them over."""

import os
import sys


def path(var):
    value = os.environ.get(var)
    if not value:
        sys.exit(f"{var} is not set: run the tests through ctest")
    return value


def teatable():
    return path("TEATABLE_BIN")


def expected_frame_printer():
    return path("TEATABLE_EXPECTED_FRAME")


def cursor_probe():
    return path("TEATABLE_CURSOR_PROBE")
