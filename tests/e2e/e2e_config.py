"""The test programs the end-to-end tests are given by CTest (the program
itself is tools.program.binary())."""

from tools.program import setting


def expected_frame_printer():
    return setting("TEATABLE_EXPECTED_FRAME")


def cursor_probe():
    return setting("TEATABLE_CURSOR_PROBE")
