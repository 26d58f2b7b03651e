"""Real key and pointer events (xdotool) against the real program in a private
X server: the turning, pause, moves, and every way the program ends itself."""

import time
import unittest

from tests.e2e import gltrace, runs
from tools.xsession import XSession

WIDTH, HEIGHT = 800, 600


def angles(frames):
    """The rotation of every frame that drew the scene."""
    return [a for a in map(runs.frame_angle, frames) if a is not None]


def advance(a, b):
    """Degrees turned from angle a to angle b, counting the wrap past 360."""
    return (b - a) % 360.0


class RotationTest(unittest.TestCase):
    def test_frames_turn_three_degrees_a_tick_and_wrap_from_360_to_3(self):
        frames, seconds = runs.traced_run(lambda x: time.sleep(7.5), WIDTH, HEIGHT)
        seen = angles(frames)
        self.assertGreater(len(seen), 100, "too few frames to judge the turning")
        # Frames before the first tick (the first one, and redraws on mapping
        # and resizing) show 0; after it the angle stays in 3..360.
        turning = seen[next(i for i, a in enumerate(seen) if a != 0.0):]
        self.assertTrue(all(3.0 <= a <= 360.0 for a in turning), "angle out of 3..360")
        steps = [advance(a, b) for a, b in zip(turning, turning[1:])]
        self.assertTrue(all(s % 3.0 == 0.0 for s in steps), f"steps not whole ticks: {steps}")
        moving = [s for s in steps if s]
        # A busy machine can run two ticks before one frame; most frames differ by one tick.
        self.assertGreater(moving.count(3.0), 0.9 * len(moving))
        wraps = [(a, b) for a, b in zip(turning, turning[1:]) if b < a]
        self.assertIn((360.0, 3.0), wraps)
        ticks = sum(moving) / 3.0
        print(f"\n{len(frames)} frames recorded, {ticks:.0f} ticks in {seconds:.2f} s: "
              f"{ticks / seconds:.1f} ticks/s (nominal 40)")


class KeysTest(unittest.TestCase):
    def test_enter_pauses_with_frames_still_drawn_and_enter_resumes(self):
        def actions(x):
            time.sleep(0.5)
            x.key("Return")
            time.sleep(1.5)
            x.key("Return")
            time.sleep(0.5)

        seen = angles(runs.traced_run(actions, WIDTH, HEIGHT)[0])
        # The longest run of frames with one angle is the pause.
        best_start, best_len, i = 0, 0, 0
        while i < len(seen):
            j = i
            while j < len(seen) and seen[j] == seen[i]:
                j += 1
            if j - i > best_len:
                best_start, best_len = i, j - i
            i = j
        self.assertGreater(best_len, 20, "no paused stretch of redrawn frames")
        frozen = seen[best_start]
        after = seen[best_start + best_len:]
        self.assertTrue(after, "the turning did not resume")
        self.assertEqual(advance(frozen, after[0]) % 3.0, 0.0)
        self.assertLessEqual(advance(frozen, after[0]), 6.0, "resume did not continue from the frozen angle")

    def test_arrows_and_a_z_move_the_table_group_and_the_view(self):
        def actions(x):
            x.key("Return")  # pause, so the last frames are easy to read
            x.key("Right", "Right", "Up", "a", "Z", "z", "Z", "Down", "Down", "Left")
            time.sleep(0.5)

        frames, _ = runs.traced_run(actions, WIDTH, HEIGHT)
        # Right x2, Left: x = 1; Up, Down x2: z = 1; a, Z, z, Z: offset = -1 - 1 + 3 = 1.
        want = runs.expected_program_calls(1.0, 1.0, 1.0, runs.frame_angle(frames[-1]))
        self.assertIsNone(gltrace.first_difference(gltrace.program_calls(frames[-1]), want))

    def test_function_and_navigation_keys_do_nothing(self):
        def actions(x):
            x.key("Return")
            x.key(*[f"F{n}" for n in range(1, 13)], "Home", "End", "Prior", "Next", "Insert",
                  "Shift_L", "Control_R", "Alt_L", "Num_Lock")
            time.sleep(0.5)

        frames, _ = runs.traced_run(actions, WIDTH, HEIGHT)
        want = runs.expected_program_calls(-1.0, 0.0, 0.0, runs.frame_angle(frames[-1]))
        self.assertIsNone(gltrace.first_difference(gltrace.program_calls(frames[-1]), want))

    def test_unbound_character_keys_end_it_with_status_0(self):
        for keysym in ("Escape", "q", "space", "Tab", "BackSpace", "7", "Delete"):
            with self.subTest(key=keysym), XSession(WIDTH, HEIGHT) as x:
                proc = runs.start(x)
                x.key(keysym)
                self.assertEqual(x.wait_exit(proc, 10), 0)


class PointerTest(unittest.TestCase):
    def test_a_jump_of_six_pixels_on_either_axis_ends_it(self):
        for axis, jump in (("x", (6, 0)), ("y", (0, -6))):
            with self.subTest(axis=axis), XSession(WIDTH, HEIGHT) as x:
                proc = runs.start(x)
                x.move_pointer(400, 300)
                x.move_pointer(405, 295)  # 5 on both axes: stays
                time.sleep(0.3)
                self.assertIsNone(proc.poll(), "a move of 5 pixels ended it")
                x.move_pointer(405 + jump[0], 295 + jump[1])
                self.assertEqual(x.wait_exit(proc, 10), 0)

    def test_creeping_far_in_small_steps_does_not_end_it(self):
        with XSession(WIDTH, HEIGHT) as x:
            proc = runs.start(x)
            for i in range(60):
                x.move_pointer(100 + 5 * i, 500 - 4 * i)
            time.sleep(0.3)
            self.assertIsNone(proc.poll(), "creeping 5 pixels at a time ended it")

    def test_clicks_and_a_drag_do_not_end_it_but_the_next_plain_move_does(self):
        with XSession(WIDTH, HEIGHT) as x:
            proc = runs.start(x)
            x.move_pointer(400, 300)
            x.click(1)
            x.click(3)
            x.drag(600, 450)
            time.sleep(0.3)
            self.assertIsNone(proc.poll(), "a click or a drag ended it")
            x.move_pointer(601, 450)  # 1 pixel, but far from the last plain position
            self.assertEqual(x.wait_exit(proc, 10), 0)


if __name__ == "__main__":
    unittest.main()
