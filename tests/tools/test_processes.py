"""tools.processes: a group is ended when none of it runs, whatever its
zombies wait for, and a member that ignores SIGTERM is killed."""

import ctypes
import os
import subprocess
import unittest

from tools import processes

PR_SET_CHILD_SUBREAPER = 36


def state(pid):
    """The process's state letter in /proc (R, S, Z...)."""
    with open(f"/proc/{pid}/stat") as f:
        stat = f.read()
    return stat[stat.rindex(")") + 2]


class EndGroupTest(unittest.TestCase):
    def setUp(self):
        # The group's orphans come to this process, which reaps them only
        # when the test says: a zombie stays one for as long as the test needs.
        libc = ctypes.CDLL(None, use_errno=True)
        if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
            self.skipTest(f"prctl: {os.strerror(ctypes.get_errno())}")

    def group(self, script):
        """A shell in a session of its own that starts a sleep in the
        background; the shell and the sleep's pid."""
        proc = subprocess.Popen(["sh", "-c", script + "; sleep 1000 & echo $!; wait"],
                                stdout=subprocess.PIPE, text=True, start_new_session=True)
        self.addCleanup(proc.stdout.close)
        self.addCleanup(processes.kill, proc, group=True)
        member = int(proc.stdout.readline())
        self.addCleanup(self.reap, member)
        self.assertIn(state(member), "RS")
        return proc, member

    def reap(self, pid):
        try:
            os.kill(pid, 9)
            os.waitpid(pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass

    def test_each_way_leaves_no_member_running(self):
        # kill: at once. end: SIGTERM, and SIGKILL for a member that ignores
        # it. The hour's timeout never runs out (the test's 60 s would end it
        # first): each returns once every member is a zombie, with the zombies
        # still unreaped.
        for name, script, stop in (
                ("kill", "true", lambda p: processes.kill(p, group=True, timeout=3600)),
                ("end", "true", lambda p: processes.end(p, group=True, timeout=3600)),
                ("end, SIGTERM ignored", "trap '' TERM",
                 lambda p: processes.end(p, group=True, timeout=0.5))):
            with self.subTest(name):
                proc, member = self.group(script)
                stop(proc)
                self.assertIsNotNone(proc.returncode, "the shell is reaped")
                self.assertEqual(state(member), "Z", "the sleep has ended, not yet reaped")


if __name__ == "__main__":
    unittest.main()
