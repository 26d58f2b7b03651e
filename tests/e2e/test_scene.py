"""The real program in a private X server: its window, its first frames on the
screen, and the GL calls it really makes."""

import os
import tempfile
import time
import unittest

from tests.e2e import e2e_config, gltrace, runs, scene_geometry
from tools import program, scene_colours
from tools.xsession import XSession

WIDTH, HEIGHT = 1024, 768


def visible_cursor_pixels(session):
    out = session.run([e2e_config.cursor_probe()])
    return int(out.split("visible=")[1])


class WindowTest(unittest.TestCase):
    def test_window_covers_the_screen_and_hides_the_pointer(self):
        with XSession(WIDTH, HEIGHT) as x:
            x.move_pointer(WIDTH // 2, HEIGHT // 2)
            self.assertGreater(visible_cursor_pixels(x), 0, "the root window shows a pointer")
            proc = x.start([program.binary()])
            wid = x.wait_window(program.TITLE, proc=proc)
            self.assertEqual(x.wait_geometry(wid, (0, 0, WIDTH, HEIGHT)), (0, 0, WIDTH, HEIGHT))
            x.move_pointer(WIDTH // 2 + 3, HEIGHT // 2 + 3)  # a creep, no exit
            self.assertEqual(visible_cursor_pixels(x), 0, "pointer visible over the window")
            self.assertIsNone(proc.poll())

    def test_first_frames_show_the_scene(self):
        # Paused at once, so the screen holds still; 'a' six times lowers the
        # scene well below the eye, where the mat shows in full.
        shots = {}

        def actions(x):
            x.key("Return")
            time.sleep(0.3)
            shots[-1.0] = x.screenshot()
            x.key(*["a"] * 6)
            time.sleep(0.3)
            shots[-7.0] = x.screenshot()

        frames, _ = runs.traced_run(actions, WIDTH, HEIGHT)
        angle = runs.frame_angle(frames[-1])

        printer = e2e_config.expected_frame_printer()
        for (offset, image), mat_pixels in zip(shots.items(), (2, 20)):
            with self.subTest(offset=offset, angle=angle):
                view = scene_geometry.View(WIDTH, HEIGHT, offset=offset, angle=angle)
                frame = gltrace.expected_frame(printer, offset, 0.0, 0.0, angle)
                counts, bad = scene_geometry.check(image, view, frame)
                if bad:
                    image.save_png(os.path.join(tempfile.gettempdir(),
                                                f"teatable-e2e-scene{offset:g}.png"))
                self.assertEqual(bad[:5], [], f"{len(bad)} pixels off")
                # Only upward faces have a colour fixed at every angle: from the
                # side (near 90 and 270 degrees), at the eye's first height, the
                # chairs' backs hide their seats, the table's top and the mat.
                # Whatever the ray cast says shows must have been probed and
                # matched; the floor shows always.
                self.assertGreater(counts.get("floor", 0), 0, "no pixel of the floor probed")
                for what in ("chair", "table"):
                    if scene_geometry.probed(view, frame, what):
                        self.assertGreater(counts.get(what, 0), 0,
                                           f"no pixel of the {what} probed")
                inside, outside = scene_geometry.blue_pixels(
                    image, view, scene_geometry.mat_box(scene_geometry.scene_boxes(frame)[0]))
                # The mat's rim, by the ray cast, where the chairs leave it in view.
                if scene_geometry.visible_pixels(view, frame, scene_geometry.mat_box(
                        scene_geometry.scene_boxes(frame)[0])) >= 2 * mat_pixels:
                    self.assertGreaterEqual(inside, mat_pixels, "too little of the mat shows")
                self.assertEqual(outside, 0, "blue away from the mat")
                self.assertTrue(scene_colours.is_teapot(scene_geometry.teapot_pixel(image, view)))

    def test_close_through_the_window_manager_ends_it(self):
        with XSession(WIDTH, HEIGHT) as x:
            proc = x.start([program.binary()])
            x.wait_window(program.TITLE, proc=proc)
            x.close_window(program.TITLE)
            self.assertEqual(x.wait_exit(proc, 10), 0)


class GlStreamTest(unittest.TestCase):
    def test_first_frame_is_the_expected_call_stream(self):
        frames, _ = runs.traced_run(lambda x: time.sleep(1.0), WIDTH, HEIGHT)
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

        # The start-up state; the first frame usually comes before the first
        # tick, but mapping the window may take longer than one.
        angle = runs.frame_angle(first)
        self.assertIn(angle, [3.0 * n for n in range(11)])
        self.assertIsNone(gltrace.first_difference(rest, runs.expected_program_calls(
            -1.0, 0.0, 0.0, angle)))

        # The teapot: drawn by GLUT after its colour, before the swap.
        after_colour = first[max(i for i, c in enumerate(first) if c[0] == "glColor3f") + 1:]
        self.assertTrue(any(c[0].startswith(("glDraw", "glBegin")) for c in after_colour),
                        "no teapot drawn after its colour")
        self.assertEqual(first[-1][0], gltrace.SWAP)


if __name__ == "__main__":
    unittest.main()
