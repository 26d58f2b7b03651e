"""Paths and settings of the screen-saver tests, as CTest hands them over."""

import os
import sys


def path(var):
    value = os.environ.get(var)
    if not value:
        sys.exit(f"{var} is not set: run the tests through ctest")
    return value


def hack():
    """The hack as built: build/.../src/x11saver/teatable."""
    return path("TEATABLE_HACK")


def build_dir():
    """The build whose `cmake --install` stages the installed layout."""
    return path("TEATABLE_BUILD")


def deb():
    """The .deb of scripts/package, or None: staged instead of the build when given."""
    return os.environ.get("TEATABLE_DEB") or None


def shots_dir():
    """Where to keep the screenshots looked at, or None."""
    return os.environ.get("TEATABLE_SAVER_SHOTS") or None


def keep_shot(image, name):
    folder = shots_dir()
    if folder:
        os.makedirs(folder, exist_ok=True)
        image.save_png(os.path.join(folder, name))
