"""Every window made or mapped on the root window while it runs: the root's
substructure events, as xev reports them. A top-level window cannot be made,
mapped or reparented onto the root without one of these events."""

import re
import subprocess
import tempfile
import time

START_TIMEOUT = 30

# X servers give each client a share of the 29-bit resource ids: the bits
# above this mask name the client (Xvfb's default of 256 clients).
CLIENT_MASK = ~0x1FFFFF


class RootWatch:
    EVENT = re.compile(r"^(\w+) event, ")
    WINDOW = re.compile(r"\bwindow (0x[0-9a-f]+)")

    def __init__(self, x):
        self.x = x
        self.out = tempfile.NamedTemporaryFile("w+", suffix=".xev")
        self.proc = x.start(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                            stdout=self.out, stderr=subprocess.DEVNULL)
        self.markers = set()
        self._sync()
        self._start = self._read_len()

    def _read_len(self):
        self.out.seek(0)
        return len(self.out.read())

    def _sync(self):
        """Returns once xev has reported a window made after this call: every
        event before it has been written out."""
        deadline = time.monotonic() + START_TIMEOUT
        while True:
            wid = self.x.touch_root()
            self.markers.add(wid)
            marker = f"window {hex(wid)},"
            time.sleep(0.05)
            self.out.seek(0)
            if marker in self.out.read():
                return
            if time.monotonic() > deadline or self.proc.poll() is not None:
                raise AssertionError("xev does not report the root window's events")

    def events(self):
        """[(kind, subject window)] of the events since the watch began, up to now."""
        self._sync()
        self.out.seek(self._start)
        found = []
        for block in self.out.read().split("\n\n"):
            lines = block.strip().splitlines()
            match = self.EVENT.match(lines[0]) if lines else None
            if not match:
                continue
            windows = self.WINDOW.findall(" ".join(lines))
            subject = int(windows[-1], 16)  # the first is the root window
            if subject not in self.markers:
                found.append((match.group(1), subject))
        return found

    def windows_put_on_root(self, client_of=None):
        """Windows created, mapped or reparented onto the root since the watch
        began; only those of the client that owns window id client_of, if given."""
        kinds = ("CreateNotify", "MapNotify", "ReparentNotify")
        found = [(kind, hex(w)) for kind, w in self.events() if kind in kinds]
        if client_of is not None:
            found = [(kind, w) for kind, w in found
                     if int(w, 16) & CLIENT_MASK == client_of & CLIENT_MASK]
        return found

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)
        self.out.close()
