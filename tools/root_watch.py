"""What happens on an X session's root window while a test runs: its
substructure events (windows made, mapped, unmapped, reparented onto it,
destroyed, moved), as xev reports them. A top-level window cannot be made,
mapped or reparented onto the root without one of these events, so a watch
that saw none proves that nothing was.

    with RootWatch(x) as watch:
        ...                       # run the program under test
        watch.put_on_root()       # [] when it put no window there
        watch.shown()             # [] when no window it made showed
"""

import collections
import itertools
import re
import subprocess
import tempfile
import time

from tools import processes

START_TIMEOUT = 30  # xev's start, generous: only catches a hang

# The watch's own markers, small unmapped windows made and destroyed to see
# that xev has caught up, stand at this height, far off the screen, each at an
# x of its own. Window ids cannot tell them: once a marker's connection has
# closed, the next client may be given the same ids.
MARKER_Y = -10000
_marker_x = itertools.count(-10000, -1)

# X servers give each client a share of the 29-bit resource ids: the bits
# above this mask name the client (Xvfb's default of 256 clients).
CLIENT_MASK = ~0x1FFFFF

# One event: its kind (CreateNotify, MapNotify, ...), the window it is about,
# that window's place and size where the event gives them, and whether the
# window was made override-redirect (CreateNotify only).
Event = collections.namedtuple("Event", "kind window geometry override")


class RootWatch:
    EVENT = re.compile(r"^(\w+) event, ")
    WINDOW = re.compile(r"\bwindow (0x[0-9a-f]+)")
    GEOMETRY = re.compile(r"\((-?\d+),(-?\d+)\), width (\d+), height (\d+)")

    def __init__(self, x):
        self.x = x
        self.out = tempfile.NamedTemporaryFile("w+", suffix=".xev")
        self.proc = x.start(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                            stdout=self.out, stderr=subprocess.DEVNULL)
        try:
            self._sync()
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        processes.end(self.proc)
        self.out.close()

    def _sync(self):
        """Returns once xev has reported a marker made after this call: every
        event before it has been written out."""
        deadline = time.monotonic() + START_TIMEOUT
        while True:
            at = next(_marker_x)
            self.x.touch_root(at, MARKER_Y)
            time.sleep(0.05)
            self.out.seek(0)
            if f"({at},{MARKER_Y})," in self.out.read():
                return
            if time.monotonic() > deadline or self.proc.poll() is not None:
                raise AssertionError("xev does not report the root window's events")

    def events(self):
        """The Events since the watch began, up to now, but for the markers'
        (any watch's): each marker's creation and its destruction."""
        self._sync()
        self.out.seek(0)
        found, markers = [], set()
        for block in self.out.read().split("\n\n"):
            lines = block.strip().splitlines()
            match = self.EVENT.match(lines[0]) if lines else None
            if not match:
                continue
            text = " ".join(lines)
            windows = self.WINDOW.findall(text)
            subject = int(windows[-1], 16)  # the first is the root window
            geometry = self.GEOMETRY.search(text)
            geometry = tuple(int(v) for v in geometry.groups()) if geometry else None
            kind = match.group(1)
            if kind == "CreateNotify" and geometry is not None and geometry[1] == MARKER_Y:
                markers.add(subject)
                continue
            if subject in markers:
                if kind == "DestroyNotify":
                    markers.discard(subject)
                continue
            found.append(Event(kind, subject, geometry, "override YES" in text))
        return found

    def put_on_root(self, client_of=None):
        """[(kind, hex id)] of the windows created, mapped or reparented onto
        the root since the watch began; only those of the client that owns
        window id client_of, if given."""
        kinds = ("CreateNotify", "MapNotify", "ReparentNotify")
        return [(e.kind, hex(e.window)) for e in self.events()
                if e.kind in kinds and (client_of is None or
                                        e.window & CLIENT_MASK == client_of & CLIENT_MASK)]

    def shown(self, ignore=lambda event: False):
        """(hex id, x, y, width, height) of each window created and shown on
        the screen since the watch began: mapped while it covered any pixel of
        the screen. ignore(create_event) leaves out windows known to show
        nothing."""
        created, geometry, mapped, shown = {}, {}, set(), []
        for event in self.events():
            window = event.window
            if event.geometry is not None:
                geometry[window] = event.geometry
            if event.kind == "CreateNotify":
                created[window] = event
            elif event.kind == "MapNotify":
                mapped.add(window)
            elif event.kind in ("UnmapNotify", "DestroyNotify"):
                mapped.discard(window)
            if window in created and window in mapped and window in geometry:
                if ignore(created[window]._replace(geometry=geometry[window])):
                    continue
                x, y, w, h = geometry[window]
                if x + w > 0 and y + h > 0 and x < self.x.width and y < self.x.height:
                    shown.append((hex(window), x, y, w, h))
        return shown
