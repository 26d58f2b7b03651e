"""The Windows executable under Wine, in a private X server with openbox:
its full-screen window, the scene drawn through Wine's opengl32 (Mesa
llvmpipe underneath), and the keys and pointer moves that end it or not."""

import os
import tempfile
import time
import unittest

from tests.e2e import e2e_config, gltrace, scene_geometry
from tests.windows import scene_angle, wine_env
from tools import pe_file
from tools import program, scene_colours

WIDTH, HEIGHT = wine_env.WIDTH, wine_env.HEIGHT
WINDOW_TIMEOUT = 120  # Wine's start-up, generous: only catches a hang
EXIT_TIMEOUT = 20


def expected_frame():
    return gltrace.expected_frame(e2e_config.expected_frame_printer(), -1.0, 0.0, 0.0, 0.0)


class WineTest(unittest.TestCase):
    def start_teatable(self, x):
        """Starts the program; returns the process once its window covers the
        screen and has the keyboard focus."""
        started = time.monotonic()
        proc = wine_env.start(x, [wine_env.exe()])
        x.wait_window(program.TITLE, timeout=WINDOW_TIMEOUT, proc=proc)
        shown = time.monotonic() - started
        program.wait_shown(x, proc, timeout=WINDOW_TIMEOUT)
        print(f"wine: window after {shown:.2f} s, full screen with the focus after "
              f"{time.monotonic() - started:.2f} s")
        return proc

    def test_window_covers_the_screen_and_shows_the_scene(self):
        # Paused at once, so the screenshot holds one frame at some angle. Every
        # probe of scene_geometry.check (floor, chair seats, table top) must be
        # within 12 per channel of its colour, as on Linux: Wine's opengl32
        # draws with the same Mesa llvmpipe.
        frame = expected_frame()
        with wine_env.desktop() as x:
            proc = self.start_teatable(x)
            x.key("Return")
            time.sleep(0.5)
            image = x.screenshot()
            self.assertIsNone(proc.poll())
        results = []
        for angle in scene_angle.likely_angles(image, scene_geometry.scene_boxes(frame)[0]):
            view = scene_geometry.View(WIDTH, HEIGHT, angle=float(angle))
            counts, bad = scene_geometry.check(image, view, frame)
            teapot = scene_geometry.teapot_pixel(image, view)
            if not bad and scene_colours.is_teapot(teapot) and all(
                    counts.get(what, 0) > 0 for what in ("floor", "chair", "table")):
                print(f"wine: the scene at angle {angle} ({counts})")
                return
            results.append(f"angle {angle}: {len(bad)} pixels off, {counts}, teapot {teapot}, "
                           + "; ".join(bad[:2]))
        path = os.path.join(tempfile.gettempdir(), "teatable-wine-scene.png")
        image.save_png(path)
        self.fail(f"no view of the scene matches the screen (saved {path}):\n"
                  + "\n".join(results))

    def test_window_shows_the_programs_icon(self):
        # Wine hands the window class's icon to X as _NET_WM_ICON: ARGB images
        # (32 and 16 pixels), each of which must be the program's own image of
        # that size, pixel for pixel, not Windows' stock icon.
        with open(wine_env.exe(), "rb") as f:
            groups = pe_file.icon_groups(pe_file.PeFile(f.read()))
        images = {e["width"]: pe_file.dib_pixels(e["image"]) for e in groups["GLUT_ICON"]
                  if pe_file.describe_icon_image(e["image"])[0] == "dib"}
        with wine_env.desktop() as x:
            proc = self.start_teatable(x)
            values = x.cardinals(x.wait_window(program.TITLE), "_NET_WM_ICON")
            x.key("Escape")
            self.assertEqual(x.wait_exit(proc, EXIT_TIMEOUT), 0)
        shown = {}
        while values:
            width, height = values[0], values[1]
            shown[(width, height)] = [((p >> 16) & 255, (p >> 8) & 255, p & 255, p >> 24)
                                      for p in values[2 : 2 + width * height]]
            values = values[2 + width * height :]
        self.assertIn((32, 32), shown, f"icons shown: {sorted(shown)}")
        for (width, height), pixels in shown.items():
            with self.subTest(size=width):
                self.assertEqual(width, height)
                self.assertIn(width, images)
                wrong = sum(got != want for got, want in zip(pixels, images[width]))
                self.assertEqual(wrong, 0, f"{wrong} of {width * height} pixels differ")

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
            # The pointer starts in the middle of the screen, where Wine may
            # already have reported it.
            x.move_pointer(WIDTH // 2 + 5, HEIGHT // 2 - 5)  # 5 on both axes: stays
            self.assertIsNone(x.wait_exit(proc, 1.5), "a move of 5 pixels ended it")
            x.move_pointer(WIDTH // 2 + 11, HEIGHT // 2 - 5)
            self.assertEqual(x.wait_exit(proc, EXIT_TIMEOUT), 0)


if __name__ == "__main__":
    unittest.main()
