"""Renders the program in a private X session and saves a square crop around
the table and chairs, the artwork of the application icon.

usage: python3 -m tools.scene_shot BINARY OUT.png

The scene turns while it runs: Enter pauses it as soon as the window is up,
a few degrees from the front view (the chairs side-on, the table square to the
viewer). The crop is the bounding box of everything that is neither background
nor floor, made square with a small margin.
"""

import os
import subprocess
import sys
import time

from tools import program
from tools.scene_colours import is_object
from tools.xsession import XSession

WIDTH, HEIGHT = 1024, 768
MARGIN = 1.2  # side of the square / longest side of the objects' box


def bounding_box(img):
    xs, ys = [], []
    for y in range(0, img.height, 2):
        for x in range(0, img.width, 2):
            if is_object(img.pixel(x, y)):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def main():
    binary, out = sys.argv[1], sys.argv[2]
    with XSession(WIDTH, HEIGHT) as x:
        proc = x.start([binary])
        program.wait_shown(x, proc)
        x.key("Return")
        time.sleep(0.5)
        img = x.screenshot()
    box = bounding_box(img)
    if box is None:
        sys.exit("scene_shot: the screen does not show the scene")
    x0, y0, x1, y1 = box
    side = int(max(x1 - x0, y1 - y0) * MARGIN)
    cx, cy = (x0 + x1) // 2, (y0 + y1) // 2
    left = min(max(cx - side // 2, 0), img.width - side)
    top = min(max(cy - side // 2, 0), img.height - side)
    full = out + ".full.png"
    img.save_png(full)
    subprocess.run(["convert", full, "-crop", f"{side}x{side}+{left}+{top}", "+repage",
                    "PNG24:" + out], check=True)
    os.remove(full)
    print(f"scene_shot: {side}x{side} at +{left}+{top}")


if __name__ == "__main__":
    main()
