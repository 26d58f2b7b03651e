"""The package as installed, for the real screen-saver daemons, with nothing
on the machine changed.

InstalledLayout unpacks the .deb of scripts/package (dpkg-deb -x), or lays
out `cmake --install` of the build, into a temporary root. Sandbox runs the
daemons as an unprivileged user (XScreenSaver refuses root and runs no hack
as root) with a private HOME, in a private mount namespace of their own in
which that root's /usr lies over the machine's /usr (a read-only overlay):
there, and only there, /usr/libexec/xscreensaver/teatable and the other
files are where the package puts them. The namespace ends with its last
process; nothing is left mounted or installed."""

import hashlib
import os
import pwd
import shutil
import subprocess
import tempfile
import time

from tests.saver import saver_config
from tools import processes

HACK = "/usr/libexec/xscreensaver/teatable"
USER = "nobody"


class InstalledLayout:
    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="teatable-saver-")
        self.root = os.path.join(self.folder, "root")
        deb = saver_config.deb()
        if deb:
            subprocess.run(["dpkg-deb", "-x", deb, self.root], check=True)
            self.source = deb
        else:
            build = saver_config.build_dir()
            subprocess.run(["cmake", "--install", build, "--prefix", "/usr"], check=True,
                           env=dict(os.environ, DESTDIR=self.root),
                           stdout=subprocess.DEVNULL)
            self.source = f"cmake --install {build}"
        # Readable by the daemons' user, whatever the umask.
        for path, dirs, files in os.walk(self.folder):
            os.chmod(path, 0o755)
            for name in files:
                full = os.path.join(path, name)
                os.chmod(full, os.stat(full).st_mode | 0o444)
        with open(os.path.join(self.root, HACK.lstrip("/")), "rb") as f:
            self.hack_digest = hashlib.sha256(f.read()).hexdigest()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.folder, ignore_errors=True)
        return False


class Sandbox:
    """Processes as USER, with HOME a fresh folder, on display x."""

    def __init__(self, x, layout):
        self.x, self.layout = x, layout
        account = pwd.getpwnam(USER)
        self.uid, self.gid = account.pw_uid, account.pw_gid
        self.home = tempfile.mkdtemp(prefix="teatable-saver-home-")
        os.chown(self.home, self.uid, self.gid)
        self.groups = []  # process group ids of what start() started

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def env(self, extra=None):
        env = {"HOME": self.home, "DISPLAY": self.x.display, "PATH": "/usr/bin:/bin",
               "LANG": "C.UTF-8", "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
               "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
               # No accessibility bus: GTK would start one that outlives the test.
               "NO_AT_BRIDGE": "1"}
        env.update(extra or {})
        return [f"{k}={v}" for k, v in env.items()]

    def _as_user(self):
        return ["setpriv", f"--reuid={self.uid}", f"--regid={self.gid}", "--clear-groups",
                "--reset-env", "--", "env"]

    def write(self, relative, text):
        """A file in the user's home, owned by the user."""
        path = os.path.join(self.home, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        for folder, _dirs, files in os.walk(self.home):
            os.chown(folder, self.uid, self.gid)
            for name in files:
                os.chown(os.path.join(folder, name), self.uid, self.gid)
        return path

    def start(self, argv, env=None, log=None):
        """Starts argv as USER in a new mount namespace with the package
        installed, in a process group of its own."""
        script = ('mount -t overlay teatable-saver -o "lowerdir=$1/usr:/usr" /usr || exit 97; '
                  'shift; exec "$@"')
        proc = subprocess.Popen(
            ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c", script, "sh",
             self.layout.root, *self._as_user(), *self.env(env), *argv],
            stdin=subprocess.DEVNULL, stdout=log or subprocess.DEVNULL,
            stderr=subprocess.STDOUT if log else subprocess.DEVNULL, start_new_session=True)
        self.groups.append(proc)
        return proc

    def run(self, argv, env=None, timeout=30):
        """Runs a short command as USER (outside the namespace); its result."""
        return subprocess.run([*self._as_user(), *self.env(env), *argv], capture_output=True,
                              text=True, timeout=timeout, stdin=subprocess.DEVNULL)

    def close(self):
        for proc in reversed(self.groups):
            processes.end(proc, group=True)
        self.groups.clear()
        shutil.rmtree(self.home, ignore_errors=True)

    @staticmethod
    def namespace(proc):
        """The mount namespace of a process start() started, once it has its
        own (before that, unshare still runs in this one); else None."""
        try:
            theirs = os.readlink(f"/proc/{proc.pid}/ns/mnt")
        except FileNotFoundError:  # it has ended
            return None
        return theirs if theirs != os.readlink("/proc/self/ns/mnt") else None


def hack_processes(namespace):
    """Pids of the running hacks, /usr/libexec/xscreensaver/teatable, in the
    given mount namespace (other people's programs on this machine are not).
    The kernel names a program of another namespace by its path in that
    namespace, or, where this process's root is not reachable from there (in
    a chroot), by its path from that namespace's root: the name ends the same."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            if (os.readlink(f"/proc/{name}/exe").endswith(HACK) and
                    os.readlink(f"/proc/{name}/ns/mnt") == namespace and
                    _state(name) != "Z"):
                found.append(int(name))
        except OSError:
            pass
    return found


def _state(pid):
    with open(f"/proc/{pid}/stat") as f:
        return f.read().rsplit(")", 1)[1].split()[0]


def digest_of(pid):
    with open(f"/proc/{pid}/exe", "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def wait_gone(pids, timeout):
    """The time.monotonic() at which none of pids runs any more (ended,
    reaped or not), or None after timeout. Looks every millisecond."""
    deadline = time.monotonic() + timeout
    while True:
        running = []
        for pid in pids:
            try:
                if _state(pid) != "Z":
                    running.append(pid)
            except OSError:
                pass
        now = time.monotonic()
        if not running:
            return now
        if now > deadline:
            return None
        time.sleep(0.001)
