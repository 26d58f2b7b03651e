"""Paths and settings of the screen-saver tests, as CTest hands them over."""

import os

from tools.program import setting


def hack():
    """The hack as built: build/.../src/x11saver/teatable."""
    return setting("TEATABLE_HACK")


def probe():
    """bench/'s frame probe (libframe_probe.so), or None where it is not built."""
    return setting("TEATABLE_PROBE", optional=True)


def build_dir():
    """The build whose `cmake --install` stages the installed layout."""
    return setting("TEATABLE_BUILD")


def deb():
    """The .deb of scripts/package, or None: staged instead of the build when given."""
    return setting("TEATABLE_DEB", optional=True)


def shots_dir():
    """Where to keep the screenshots looked at, or None."""
    return setting("TEATABLE_SAVER_SHOTS", optional=True)


def keep_shot(image, name):
    folder = shots_dir()
    if folder:
        os.makedirs(folder, exist_ok=True)
        image.save_png(os.path.join(folder, name))
