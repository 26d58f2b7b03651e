"""Renders the program in a private X session and saves a square crop around
the table and chairs, the artwork of the application icon.

usage: scene_shot.py BINARY OUT.png

The scene turns while it runs, so several frames are taken and the one that is
closest to mirror-symmetric (the front view: the chairs side-on, the table
square to the viewer) is kept. The crop is the bounding box of everything that
is neither background nor floor, made square with a small margin.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e"))
from xsession import XSession  # noqa: E402

WIDTH, HEIGHT = 1024, 768
FRAMES = 24
MARGIN = 1.2  # side of the square / longest side of the objects' box


def is_object(px):
    # Background is black and the floor a dark red: the chairs, table, mat and
    # teapot are everything with some green or blue in it.
    return px[1] > 40 or px[2] > 40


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


def asymmetry(img, box):
    """Mean channel difference between the box and its mirror image."""
    x0, y0, x1, y1 = box
    total = count = 0
    for y in range(y0, y1 + 1, 3):
        for x in range(x0, (x0 + x1) // 2, 3):
            a, b = img.pixel(x, y), img.pixel(x0 + x1 - x, y)
            total += abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2])
            count += 1
    return total / max(count, 1)


def main():
    binary, out = sys.argv[1], sys.argv[2]
    best = None
    with XSession(WIDTH, HEIGHT) as x:
        proc = x.start([binary])
        x.wait_window("Quarn Software", proc=proc)
        time.sleep(0.5)
        for _ in range(FRAMES):
            img = x.screenshot()
            box = bounding_box(img)
            if box is None:
                continue
            score = asymmetry(img, box)
            if best is None or score < best[0]:
                best = (score, img, box)
            time.sleep(0.03)
    if best is None:
        sys.exit("scene_shot: no frame showed the scene")
    score, img, (x0, y0, x1, y1) = best
    side = int(max(x1 - x0, y1 - y0) * MARGIN)
    cx, cy = (x0 + x1) // 2, (y0 + y1) // 2
    left = min(max(cx - side // 2, 0), img.width - side)
    top = min(max(cy - side // 2, 0), img.height - side)
    full = out + ".full.png"
    img.save_png(full)
    subprocess.run(["convert", full, "-crop", f"{side}x{side}+{left}+{top}", "+repage",
                    "PNG24:" + out], check=True)
    os.remove(full)
    print(f"scene_shot: {side}x{side} at +{left}+{top}, asymmetry {score:.1f}")


if __name__ == "__main__":
    main()
