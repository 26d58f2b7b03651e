"""A private X session for the tests and the scripts: its own Xvfb display and
an openbox window manager, real key and pointer events through xdotool, and
screenshots.

Every process started here is remembered by its pid and ended when the session
closes, whatever happened in between. Nothing depends on a display the machine
happens to have.
"""

import os
import shutil
import subprocess
import time

from tools import processes, xlib
from tools.image import Image


class SessionError(RuntimeError):
    pass


def wait_for(predicate, timeout, what, proc=None):
    """predicate()'s first true value, asked every 50 ms until timeout seconds
    have passed (a bound that only catches a hang). proc, if given, is a
    process whose end before then is an error too."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if proc is not None and proc.poll() is not None:
            raise SessionError(f"{what}: the process ended ({proc.returncode})")
        if time.monotonic() > deadline:
            raise SessionError(f"{what}: nothing within {timeout:g} s")
        time.sleep(0.05)


class XSession:
    """Xvfb on a free display number, with openbox unless wm=False.

    with XSession(1024, 768) as x:
        proc = x.start([binary])
        wid = x.wait_window(program.TITLE)
        img = x.screenshot()
    """

    def __init__(self, width=1024, height=768, wm=True, depth=24, heads=None):
        """heads, a list of (width, height), makes a screen of several
        monitors side by side, left to right from (0, 0): a Xephyr server with
        one screen per head joined by Xinerama, inside an Xvfb that holds its
        windows. RandR is off in it, so programs learn the heads from
        Xinerama; width and height are then those of the whole."""
        if heads:
            width, height = sum(w for w, _ in heads), max(h for _, h in heads)
        self.width, self.height, self.depth, self.wm = width, height, depth, wm
        self.heads = heads
        self.display = None
        self._procs = []
        self._xvfb = None
        self._xephyr = None

    # -- lifetime -------------------------------------------------------------
    def __enter__(self):
        try:
            self._start_xvfb()
            if self.heads:
                self._start_xephyr()
            if self.wm:
                self._start_wm()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        for proc in reversed(self._procs):
            processes.end(proc)
        self._procs.clear()
        if self._xephyr is not None:
            processes.end(self._xephyr)
            self._xephyr = None
        if self._xvfb is not None:
            processes.end(self._xvfb)
            self._xvfb = None

    def kill_server(self):
        """Kills the X server at once (SIGKILL), as a crash of it would end it."""
        server = self._xephyr or self._xvfb
        server.kill()
        server.wait()

    def _start_xvfb(self):
        self._xvfb, self.display = self._start_server(
            ["Xvfb", "-screen", "0", f"{self.width}x{self.height}x{self.depth}"], os.environ)

    def _start_xephyr(self):
        screens = []
        left = 0
        for w, h in self.heads:
            screens += ["-screen", f"{w}x{h}+{left}+0"]
            left += w
        self._xephyr, self.display = self._start_server(
            ["Xephyr", *screens, "+xinerama", "-extension", "RANDR"], self.env())

    @staticmethod
    def _start_server(argv, env):
        """Starts an X server on a free display number; returns (process, display)."""
        read_fd, write_fd = os.pipe()
        proc = None
        try:
            proc = subprocess.Popen(
                [*argv, "-displayfd", str(write_fd), "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_fd,), env=env, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
            os.close(write_fd)
            write_fd = -1
            number = b""
            deadline = time.monotonic() + 30
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline or proc.poll() is not None:
                    raise SessionError(f"{argv[0]} did not report a display number")
                chunk = os.read(read_fd, 16)
                if not chunk:
                    raise SessionError(f"{argv[0]} closed its display pipe")
                number += chunk
            return proc, ":" + number.decode().strip()
        except BaseException:
            if proc is not None:
                processes.end(proc)
            raise
        finally:
            os.close(read_fd)
            if write_fd >= 0:
                os.close(write_fd)

    def _start_wm(self, timeout=60.0):
        self.start(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
        # openbox names itself on the root window (_NET_SUPPORTING_WM_CHECK)
        # before it handles new windows: on a cold machine it then spends
        # seconds building the font cache, and a window mapped in that gap is
        # never managed. Ready means a window mapped now gets managed.
        deadline = time.monotonic() + timeout
        with _ProbeWindow(self.display) as probe:
            while not probe.managed(self.managed_windows(), deadline):
                if time.monotonic() > deadline or self._procs[-1].poll() is not None:
                    raise SessionError("openbox did not start managing windows "
                                       f"within {timeout:g} s")
        # The probe's id is free again once it is gone, and X may give it to
        # the next client's first window: openbox, still managing the probe,
        # would take that window for it and give it the probe's size.
        wait_for(lambda: probe.wid not in self.managed_windows(), timeout,
                 "openbox letting the probe window go", self._procs[-1])

    def managed_windows(self):
        """The ids of the windows the window manager lists as its clients."""
        out = self.run(["xprop", "-root", "-notype", "_NET_CLIENT_LIST"], check=False)
        if "window id" not in out:
            return []
        return [int(w, 16) for w in out.split("#", 1)[1].replace(",", " ").split()]

    # -- processes ------------------------------------------------------------
    def env(self, extra=None):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.pop("WAYLAND_DISPLAY", None)
        if extra:
            env.update(extra)
        return env

    def start(self, argv, env=None, **popen):
        """Starts a process on this display; it is ended with the session."""
        proc = subprocess.Popen(argv, env=self.env(env), **popen)
        self._procs.append(proc)
        return proc

    def run(self, argv, check=True, timeout=30, binary=False):
        """Runs a short helper command on this display and returns its stdout."""
        res = subprocess.run(argv, env=self.env(), capture_output=True, text=not binary,
                             timeout=timeout, stdin=subprocess.DEVNULL)
        if check and res.returncode != 0:
            raise SessionError(f"{argv[0]} failed ({res.returncode}): {res.stderr}")
        return res.stdout

    @staticmethod
    def wait_exit(proc, timeout):
        """The process's exit status, or None if it is still running after timeout."""
        try:
            return proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    # -- windows --------------------------------------------------------------
    def find_windows(self, title):
        if not title.isascii():
            # xdotool reads WM_NAME, which a program may write in Latin-1
            # (Wine does): the window manager's list (wmctrl, from
            # _NET_WM_NAME, UTF-8) has the title whole.
            out = self.run(["wmctrl", "-l"], check=False)
            return [int(line.split()[0], 16) for line in out.splitlines()
                    if line.split(None, 3)[3:] == [title]]
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                       check=False)
        return [int(w) for w in out.split()]

    def wait_window(self, title, timeout=20.0, proc=None):
        """The id of the visible window with exactly this title."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            wins = self.find_windows(title)
            if wins:
                return wins[0]
            if proc is not None and proc.poll() is not None:
                raise SessionError(f"process ended with {proc.returncode} before its window")
            time.sleep(0.05)
        raise SessionError(f"no window titled {title!r} within {timeout} s")

    def geometry(self, wid):
        """(x, y, width, height) of a window on the screen."""
        out = self.run(["xdotool", "getwindowgeometry", "--shell", str(wid)])
        vals = dict(line.split("=", 1) for line in out.split())
        return int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]), int(vals["HEIGHT"])

    def wait_geometry(self, wid, want, timeout=10.0):
        """Waits until the window has geometry `want`; returns the last seen."""
        deadline = time.monotonic() + timeout
        seen = self.geometry(wid)
        while seen != want and time.monotonic() < deadline:
            time.sleep(0.05)
            seen = self.geometry(wid)
        return seen

    def focus(self):
        """The window with the keyboard focus: the top-level window (the one
        with a WM_CLASS) that holds it, or 0 when it is nowhere (or the root)."""
        out = self.run(["xdotool", "getwindowfocus"], check=False).strip()
        return int(out) if out.isdigit() else 0

    def wait_focus(self, wid, timeout=20.0):
        """Waits until window wid has the keyboard focus, which the window
        manager hands a new window some time after mapping it: keys sent
        before then go elsewhere."""
        deadline = time.monotonic() + timeout
        while self.focus() != wid:
            if time.monotonic() > deadline:
                raise SessionError(f"window {wid:#x} did not get the keyboard focus within "
                                   f"{timeout:g} s (it is on {self.focus():#x})")
            time.sleep(0.05)

    def cardinals(self, wid, name):
        """The 32-bit values of a window property (CARDINAL[] and the like),
        or [] when the window has no such property."""
        out = self.run(["xprop", "-id", str(wid), "-notype", "-f", name, "32c", name])
        if "=" not in out:
            return []
        return [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]

    def touch_root(self, x=0, y=0):
        """Creates and destroys a small unmapped window at (x, y): an event on
        the root window for whoever listens there. Returns the window's id."""
        with _ProbeWindow(self.display, x, y) as probe:
            return probe.wid

    def close_window(self, title):
        """Asks the window manager to close the window, as a user's close would."""
        self.run(["wmctrl", "-c", title, "-F"])

    # -- input ----------------------------------------------------------------
    def key(self, *keysyms, delay_ms=30):
        self.run(["xdotool", "key", "--delay", str(delay_ms), *keysyms])

    def pointer(self, attempts=20):
        """The pointer's position on the screen.

        getmouselocation also looks up the window under the pointer. When that
        window is destroyed meanwhile (a program ending on this very motion),
        X answers BadWindow; the position is asked again then.
        """
        for attempt in range(attempts):
            try:
                out = self.run(["xdotool", "getmouselocation", "--shell"])
                break
            except SessionError as err:
                if "BadWindow" not in str(err) or attempt == attempts - 1:
                    raise
                time.sleep(0.02)
        vals = dict(line.split("=", 1) for line in out.split())
        return int(vals["X"]), int(vals["Y"])

    def move_pointer(self, x, y, timeout=5.0):
        """Moves the pointer as a real motion event and waits until it is there."""
        self.run(["xdotool", "mousemove", str(x), str(y)])
        deadline = time.monotonic() + timeout
        while self.pointer() != (x, y):
            if time.monotonic() > deadline:
                raise SessionError(f"pointer did not reach ({x}, {y})")
            time.sleep(0.01)

    def click(self, button=1):
        self.run(["xdotool", "click", str(button)])

    def drag(self, to_x, to_y, button=1):
        self.run(["xdotool", "mousedown", str(button)])
        self.move_pointer(to_x, to_y)
        self.run(["xdotool", "mouseup", str(button)])

    # -- screen ---------------------------------------------------------------
    def screenshot(self):
        data = self.run(["import", "-window", "root", "-depth", "8", "rgb:-"], binary=True)
        return Image(self.width, self.height, data)

    def capture(self, wid):
        """The contents of one window as X holds them, the part within the
        screen's bounds (a window redirected by Composite keeps its contents
        even where nothing of it shows)."""
        return Image.from_ppm(
            self.run(["import", "-window", hex(wid), "-depth", "8", "ppm:-"], binary=True))


class _ProbeWindow:
    """A plain top-level window of our own, mapped to see whether the window
    manager takes it in (Xlib through tools.xlib)."""

    RETRY_S = 1.0  # a map request unanswered this long is made again

    def __init__(self, display, x=0, y=0):
        self._x = xlib.library()
        self._dpy = xlib.open_display(display, SessionError)
        self.wid = self._x.XCreateSimpleWindow(
            self._dpy, self._x.XDefaultRootWindow(self._dpy), x, y, 16, 16, 0, 0, 0)
        self._mapped_at = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self._x.XDestroyWindow(self._dpy, self.wid)
        self._x.XCloseDisplay(self._dpy)
        return False

    def managed(self, clients, deadline):
        """True once the window is among the manager's clients; otherwise maps
        it (again, after RETRY_S unanswered) and waits a little."""
        if self.wid in clients:
            return True
        now = time.monotonic()
        if self._mapped_at is None or now - self._mapped_at > self.RETRY_S:
            if self._mapped_at is not None:
                self._x.XUnmapWindow(self._dpy, self.wid)
            self._x.XMapWindow(self._dpy, self.wid)
            self._x.XFlush(self._dpy)
            self._mapped_at = now
        time.sleep(min(0.05, max(0.0, deadline - now)))
        return False


def require_tools(*names):
    missing = [n for n in names if shutil.which(n) is None]
    if missing:
        raise SessionError("missing tools: " + ", ".join(missing))
