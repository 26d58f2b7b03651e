"""What the web tests are given by CTest, and the test hooks' fields."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_config import path  # noqa: E402

# Fields of teatable_test_get / teatable_test_set (web/test_hooks.cpp).
ANGLE, ANIMATE, TABLE_X, TABLE_Z, VIEW_OFFSET, MOUSE_X, MOUSE_Y = range(7)


def shipped_page():
    """The page as scripts/build-web ships it."""
    return path("TEATABLE_WEB_DIR")


def test_page():
    """The same page with the test hooks."""
    return path("TEATABLE_WEB_TEST_DIR")


def native_frame():
    return path("TEATABLE_NATIVE_FRAME")


def get(page, field):
    return page.eval(f"Module._teatable_test_get({field})")


def set_state(page, **fields):
    """Sets scene state by field name (angle=90, animate=0, ...)."""
    for name, value in fields.items():
        page.eval(f"Module._teatable_test_set({globals()[name.upper()]}, {float(value)!r})")
