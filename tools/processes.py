"""Ending the processes the scripts and the tests start, one way for all: by
the pid of the one process, or by its process group when it was started in a
session of its own (Popen(..., start_new_session=True)) and may have started
others (Chromium, node)."""

import os
import signal
import subprocess
import time


def end(proc, group=False, timeout=5.0):
    """Ends proc, a Popen, and with group=True every process of its group:
    SIGTERM, then SIGKILL for whatever is still there after timeout seconds.
    proc itself is reaped. Nothing happens to a process that has ended."""
    if proc is None:
        return
    for sig in (signal.SIGTERM, signal.SIGKILL):
        if not _running(proc, group):
            break
        try:
            if group:
                os.killpg(proc.pid, sig)
            else:
                proc.send_signal(sig)
        except ProcessLookupError:
            break
        deadline = time.monotonic() + timeout
        while _running(proc, group) and time.monotonic() < deadline:
            time.sleep(0.02)
    try:
        proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        pass


def _running(proc, group):
    """Whether proc, or with group any process of its group, is still there.
    proc is reaped once it has ended: a zombie still counts in its group."""
    if proc.poll() is None:
        return True
    if not group:
        return False
    try:
        os.killpg(proc.pid, 0)
    except ProcessLookupError:
        return False
    return True
