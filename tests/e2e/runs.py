"""Runs of the real program in a private X session, plain or under apitrace."""

import os
import subprocess
import tempfile
import time

from tests.e2e import e2e_config, gltrace
from tools import program
from tools.xsession import XSession


def start(x, argv=None):
    """Starts the program in session x; returns its process once its window
    covers the screen and has the keyboard focus."""
    proc = x.start(argv or [program.binary()], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    program.wait_shown(x, proc)
    time.sleep(0.3)  # a few frames and ticks
    return proc


def traced_run(actions, width, height):
    """Runs the program under apitrace in a new session, does actions(session)
    once its window covers the screen and has the keyboard focus, closes the
    window through the window manager and returns (frames, seconds the window
    was up). The program must end with status 0 on the close."""
    with tempfile.TemporaryDirectory() as tmp, XSession(width, height) as x:
        trace_file = os.path.join(tmp, "run.trace")
        proc = gltrace.trace([program.binary()], trace_file, x, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        x.wait_window(program.TITLE, proc=proc, timeout=30)
        began = time.monotonic()
        program.wait_shown(x, proc)
        actions(x)
        if proc.poll() is not None:
            raise AssertionError(f"the program ended during the run ({proc.returncode})")
        x.close_window(program.TITLE)
        seconds = time.monotonic() - began
        status = x.wait_exit(proc, 20)
        if status != 0:
            raise AssertionError(f"a close through the window manager gave status {status}")
        return gltrace.frames(gltrace.dump(trace_file)), seconds


def frame_angle(frame):
    """The rotation a frame was drawn with, or None for a frame without the scene."""
    return next((c[1][0] for c in frame if c[0] == "glRotatef"), None)


def expected_program_calls(offset, table_x, table_z, angle):
    """The GL calls of one frame the program itself must make (GLUT's excluded)."""
    want = gltrace.expected_frame(e2e_config.expected_frame_printer(), offset, table_x, table_z,
                                  angle)
    return [c for c in want if c[0] in gltrace.PROGRAM_CALLS]
