"""Runs of the real program in a private X session, plain or under apitrace."""

import os
import subprocess
import tempfile
import time

import e2e_config
import gltrace
from xsession import XSession

TITLE = "Quarn Software"


def start(x, argv=None):
    """Starts the program in session x and waits until its window covers the screen."""
    proc = x.start(argv or [e2e_config.teatable()], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    wid = x.wait_window(TITLE, proc=proc, timeout=30)
    x.wait_geometry(wid, (0, 0, x.width, x.height))
    time.sleep(0.3)  # a few frames and ticks
    return proc


def traced_run(actions, width, height):
    """Runs the program under apitrace in a new session, does actions(session),
    closes the window through the window manager and returns (frames, seconds
    the window was up). The program must end with status 0 on the close."""
    with tempfile.TemporaryDirectory() as tmp, XSession(width, height) as x:
        trace_file = os.path.join(tmp, "run.trace")
        proc = gltrace.trace([e2e_config.teatable()], trace_file, x, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        wid = x.wait_window(TITLE, proc=proc, timeout=30)
        began = time.monotonic()
        x.wait_geometry(wid, (0, 0, width, height))
        actions(x)
        if proc.poll() is not None:
            raise AssertionError(f"the program ended during the run ({proc.returncode})")
        x.close_window(TITLE)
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
