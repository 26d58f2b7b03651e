"""The Wine set-up the tests share: a private prefix under the build tree,
no debug output, no prompts for Mono or Gecko, and ways to start and stop
Wine in a private X session."""

import contextlib
import os
import shutil
import subprocess
import time

from tools.program import setting
from tools.xsession import XSession

WIDTH, HEIGHT = 1024, 768


def exe():
    return setting("TEATABLE_WINDOWS_EXE")


def env():
    return {
        "WINEPREFIX": setting("TEATABLE_WINE_PREFIX"),
        "WINEARCH": "win64",
        "WINEDEBUG": "-all",
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
    }


def wine():
    return os.environ.get("TEATABLE_WINE", "wine")


def stop_wineserver():
    """Ends every Wine process of this prefix (and only of this prefix)."""
    full = dict(os.environ, **env())
    subprocess.run(["wineserver", "-k"], env=full, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60, check=False)
    subprocess.run(["wineserver", "-w"], env=full, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60, check=False)


def wait_all_ended(timeout):
    """Waits until every Wine process of this prefix has ended by itself, and
    Wine's server with them."""
    subprocess.run(["wineserver", "-w"], env=dict(os.environ, **env()), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=timeout, check=False)


@contextlib.contextmanager
def desktop(heads=None):
    """A private X session whose Wine processes all end with it; with heads
    (a list of (width, height)), one of several monitors side by side."""
    with XSession(WIDTH, HEIGHT, heads=heads) as x:
        try:
            yield x
        finally:
            stop_wineserver()


def start(x, argv, stderr=subprocess.DEVNULL, locale=None):
    """Starts a Windows program under Wine on the session's display; stderr,
    an open file, keeps what Wine itself says (its own errors: WINEDEBUG
    silences the rest). locale (de_DE.UTF-8, say): the user's language and
    regional format, as Wine takes them from the Unix locale."""
    extra = {"LC_ALL": locale, "LANG": locale, "LANGUAGE": ""} if locale else {}
    return x.start([wine(), *argv], env=dict(env(), **extra), stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=stderr)


def run(x, argv, timeout=60):
    """Runs a Windows console program (reg, say) under Wine in the session and
    waits for it; returns its exit status and its output."""
    res = subprocess.run([wine(), *argv], env=x.env(env()), stdin=subprocess.DEVNULL,
                         capture_output=True, text=True, timeout=timeout, check=False)
    return res.returncode, res.stdout


def registry(key):
    """{name: data} of a registry key's values in the 64-bit view; None
    without the key. (REG_MULTI_SZ data comes as reg prints it, the strings
    joined by \\0.)"""
    res = subprocess.run([wine(), "reg", "query", key, "/reg:64"],
                         env=dict(os.environ, **env()), capture_output=True,
                         text=True, timeout=60, stdin=subprocess.DEVNULL)
    if res.returncode != 0:
        return None
    values = {}
    for line in res.stdout.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2] if len(parts) == 3 else ""
    return values


def make_prefix():
    """Creates the prefix once (wineboot -i); returns the seconds it took, or
    None when it already existed."""
    prefix = env()["WINEPREFIX"]
    if os.path.exists(os.path.join(prefix, "system.reg")):
        return None
    os.makedirs(prefix, exist_ok=True)
    started = time.monotonic()
    with desktop() as x:
        proc = start(x, ["wineboot", "-i"])
        status = x.wait_exit(proc, 280)
        if status != 0:
            raise RuntimeError(f"wineboot -i ended with {status}")
    return time.monotonic() - started


def fresh_prefix(test):
    """A fresh prefix for test (a TestCase), removed when it ends: nothing
    left from an earlier run can pass for an installed piece, and nothing
    installed outlives the test. Returns its drive_c folder."""
    prefix = env()["WINEPREFIX"]
    shutil.rmtree(prefix, ignore_errors=True)
    make_prefix()
    test.addCleanup(shutil.rmtree, prefix, True)
    return os.path.join(prefix, "drive_c")


if __name__ == "__main__":
    took = make_prefix()
    if took is None:
        print(f"wine prefix {env()['WINEPREFIX']}: already there")
    else:
        print(f"wine prefix {env()['WINEPREFIX']}: created in {took:.1f} s")
