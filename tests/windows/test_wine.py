"""The Windows executable under Wine, in a private X server with openbox:
its full-screen window, the scene drawn through Wine's opengl32 (Mesa
llvmpipe underneath), and the keys and pointer moves that end it or not."""

import os
import sys
import tempfile
import time
import unittest

import wine_env

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import scene_geometry  # noqa: E402

TITLE = "Quarn Software"
WIDTH, HEIGHT = wine_env.WIDTH, wine_env.HEIGHT
WINDOW_TIMEOUT = 120  # Wine's start-up, generous: only catches a hang
SCENE_TIMEOUT = 30
EXIT_TIMEOUT = 20


def scene_angle(image):
    """The angle (a multiple of the 3-degree step) at which every probe of
    the scene holds on this screenshot, with the probes that failed at the
    closest miss when none does."""
    best = None
    for angle in range(0, 360, 3):
        bad = scene_geometry.check_probes(image, angle=float(angle))
        if not bad and scene_geometry.is_teapot_colour(
                scene_geometry.teapot_pixel(image, angle=float(angle))):
            return angle, []
        if best is None or len(bad) < len(best[1]):
            best = (angle, bad)
    return None, best[1]


class WineTest(unittest.TestCase):
    def start_teatable(self, x):
        """Starts the program; returns the process once its window covers the screen."""
        started = time.monotonic()
        proc = wine_env.start(x, [wine_env.exe()])
        wid = x.wait_window(TITLE, timeout=WINDOW_TIMEOUT, proc=proc)
        shown = time.monotonic() - started
        self.assertEqual(x.wait_geometry(wid, (0, 0, WIDTH, HEIGHT)), (0, 0, WIDTH, HEIGHT))
        print(f"wine: window after {shown:.2f} s, full screen after "
              f"{time.monotonic() - started:.2f} s")
        return proc

    def test_window_covers_the_screen_and_shows_the_scene(self):
        with wine_env.desktop() as x:
            proc = self.start_teatable(x)
            started = time.monotonic()
            deadline = started + SCENE_TIMEOUT
            while True:
                image = x.screenshot()
                angle, bad = scene_angle(image)
                if angle is not None or time.monotonic() > deadline:
                    break
                time.sleep(0.2)
            if angle is None:
                path = os.path.join(tempfile.gettempdir(), "teatable-wine-scene.png")
                image.save_png(path)
                self.fail(f"no view of the scene on screen (saved {path}); closest:\n"
                          + "\n".join(bad))
            print(f"wine: scene on screen (angle {angle}) after "
                  f"{time.monotonic() - started:.2f} s more")
            self.assertIsNone(proc.poll())

    def test_enter_and_an_arrow_do_not_end_it_a_character_key_does(self):
        with wine_env.desktop() as x:
            proc = self.start_teatable(x)
            time.sleep(1.0)
            x.key("Return", "Right")
            self.assertIsNone(x.wait_exit(proc, 2.0), "Enter or Right ended the program")
            x.key("q")
            self.assertEqual(x.wait_exit(proc, EXIT_TIMEOUT), 0)

    def test_a_pointer_jump_of_more_than_5_pixels_ends_it(self):
        with wine_env.desktop() as x:
            proc = self.start_teatable(x)
            time.sleep(1.0)
            x.move_pointer(400, 300)
            time.sleep(0.5)
            x.move_pointer(403, 296)  # a creep of at most 5 pixels an axis
            self.assertIsNone(x.wait_exit(proc, 1.5), "a creep ended the program")
            x.move_pointer(440, 296)
            self.assertEqual(x.wait_exit(proc, EXIT_TIMEOUT), 0)


if __name__ == "__main__":
    unittest.main()
