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
    _signal_in_turn(proc, group, timeout, (signal.SIGTERM, signal.SIGKILL))


def kill(proc, group=False, timeout=5.0):
    """Ends proc, and with group=True its whole group, at once (SIGKILL): for
    a process whose state is thrown away with it (a browser on a throwaway
    profile), which a SIGTERM would only make spend seconds saving. proc is
    reaped."""
    _signal_in_turn(proc, group, timeout, (signal.SIGKILL,))


def _signal_in_turn(proc, group, timeout, signals):
    """Sends each signal in turn while proc (or its group) runs, waiting up to
    timeout seconds after each for it to end; then reaps proc."""
    if proc is None:
        return
    for sig in signals:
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
    """Whether proc, or with group any process of its group, is still running.
    proc is reaped once it has ended. The group's other members that have
    ended are zombies until the init process reaps them, which may take a
    second or more: they hold nothing but their pid, and do not count."""
    if proc.poll() is None:
        return True
    return group and _group_running(proc.pid)


def _group_running(pgid):
    """Whether a process of group pgid is there and not a zombie (/proc)."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:  # gone meanwhile
            continue
        # pid (comm) state ppid pgrp ...: comm may hold spaces and parentheses.
        state, _, pgrp = stat[stat.rindex(")") + 2:].split()[:3]
        if int(pgrp) == pgid and state not in "ZX":
            return True
    return False
