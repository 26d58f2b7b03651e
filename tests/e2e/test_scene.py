"""The real program in a private X server: its window, its first frames on the
screen, and the GL calls it really makes."""

import os
import subprocess
import tempfile
import time
import unittest

import e2e_config
import gltrace
import scene_geometry
from xsession import XSession

TITLE = "Quarn Software"
WIDTH, HEIGHT = 1024, 768


def visible_cursor_pixels(session):
    out = session.run([e2e_config.cursor_probe()])
    return int(out.split("visible=")[1])


class WindowTest(unittest.TestCase):
    def test_window_covers_the_screen_and_hides_the_pointer(self):
        with XSession(WIDTH, HEIGHT) as x:
            x.move_pointer(WIDTH // 2, HEIGHT // 2)
            self.assertGreater(visible_cursor_pixels(x), 0, "the root window shows a pointer")
            proc = x.start([e2e_config.teatable()])
            wid = x.wait_window(TITLE, proc=proc)
            self.assertEqual(x.wait_geometry(wid, (0, 0, WIDTH, HEIGHT)), (0, 0, WIDTH, HEIGHT))
            x.move_pointer(WIDTH // 2 + 3, HEIGHT // 2 + 3)  # a creep, no exit
            self.assertEqual(visible_cursor_pixels(x), 0, "pointer visible over the window")
            self.assertIsNone(proc.poll())

    def test_first_frames_show_the_scene(self):
        with XSession(WIDTH, HEIGHT) as x:
            proc = x.start([e2e_config.teatable()])
            wid = x.wait_window(TITLE, proc=proc)
            x.wait_geometry(wid, (0, 0, WIDTH, HEIGHT))
            time.sleep(0.5)
            image = x.screenshot()
            bad = scene_geometry.check_probes(image, angle=first_angle_on(image))
            if bad:
                image.save_png(os.path.join(tempfile.gettempdir(), "teatable-e2e-scene.png"))
            self.assertEqual(bad, [])
            self.assertTrue(scene_geometry.is_teapot_colour(scene_geometry.teapot_pixel(image)))

    def test_close_through_the_window_manager_ends_it(self):
        with XSession(WIDTH, HEIGHT) as x:
            proc = x.start([e2e_config.teatable()])
            x.wait_window(TITLE, proc=proc)
            x.close_window(TITLE)
            self.assertEqual(x.wait_exit(proc, 10), 0)


def first_angle_on(image):
    """The scene turns only once the timer runs; the probes hold at angle 0."""
    del image
    return 0.0


class GlStreamTest(unittest.TestCase):
    def test_first_frame_is_the_expected_call_stream(self):
        with tempfile.TemporaryDirectory() as tmp, XSession(WIDTH, HEIGHT) as x:
            trace_file = os.path.join(tmp, "run.trace")
            proc = gltrace.trace([e2e_config.teatable()], trace_file, x,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            x.wait_window(TITLE, proc=proc, timeout=30)
            time.sleep(1.0)
            x.close_window(TITLE)
            self.assertEqual(x.wait_exit(proc, 15), 0)
            frames = gltrace.frames(gltrace.dump(trace_file))

        self.assertGreater(len(frames), 0, "no frame was swapped")
        first = frames[0]
        ours = gltrace.program_calls(first)

        # Start-up enables the render state before anything else.
        enables = [("glEnable", [float(gltrace.GL_ENUMS[n])]) for n in (
            "GL_DEPTH_TEST", "GL_COLOR_MATERIAL", "GL_LIGHTING", "GL_LIGHT0", "GL_LIGHT1",
            "GL_LIGHT2")]
        self.assertIsNone(gltrace.first_difference(ours[:6], enables))
        rest = ours[6:]
        # Then the reshapes, each a full viewport and a projection loaded afresh.
        while rest and rest[0][0] == "glViewport":
            self.assertEqual(rest[0][1][:2], [0.0, 0.0])
            self.assertEqual(rest[1], ("glMatrixMode", [float(gltrace.GL_ENUMS["GL_PROJECTION"])]))
            self.assertEqual(rest[2], ("glLoadIdentity", []))
            rest = rest[3:]

        angle = next(c[1][0] for c in rest if c[0] == "glRotatef")
        want = gltrace.expected_frame(e2e_config.expected_frame_printer(), -1.0, 0.0, 0.0, angle)
        want_gl = [c for c in want if c[0] in gltrace.PROGRAM_CALLS]
        self.assertIsNone(gltrace.first_difference(rest, want_gl))
        self.assertEqual(angle % 3.0, 0.0)

        # The teapot: drawn by GLUT after its colour, before the swap.
        after_colour = first[max(i for i, c in enumerate(first) if c[0] == "glColor3f") + 1:]
        self.assertTrue(any(c[0].startswith(("glDraw", "glBegin")) for c in after_colour),
                        "no teapot drawn after its colour")
        self.assertEqual(first[-1][0], gltrace.SWAP)


if __name__ == "__main__":
    unittest.main()
