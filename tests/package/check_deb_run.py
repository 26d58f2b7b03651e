"""Unpacks the package into a temporary folder (dpkg -x: nothing on the
machine changes), starts the unpacked /usr/games/teatable in a private X
session, checks that it draws the scene, and that Esc ends it with status 0;
then the unpacked screen-saver hack, in a window of its own as a daemon gives
it, drawing the scene there until SIGTERM ends it.

A package for another architecture (arm64, armhf: its Architecture field
says) runs the same way under qemu-user, named explicitly, against that
architecture's Mesa from this machine's multiarch folders.

The scene turns from the first timer tick on, so the probes hold at every
angle: they look at what turning cannot change (see SCENE_CHECKS)."""

import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time
from collections import Counter

from tests.package import layout
from tests.saver.host_window import gl_visuals
from tests.saver.test_hack import managed_host, wait_child, wait_scene
from tools import program, scene_colours
from tools.scene_colours import is_black, is_chair, is_floor, is_table
from tools.xsession import SessionError, XSession, require_tools, wait_for

WIDTH, HEIGHT = 1024, 768
SHOTS = 3  # screenshots taken, some frames apart; each must hold


def columns(image, box):
    """{x: Counter of the colours in column x between the box's rows}."""
    x0, y0, x1, y1 = box
    stride = image.width * 3
    cols = {}
    for x in range(x0, x1):
        start = y0 * stride + x * 3
        end = y1 * stride
        r = image.data[start:end:stride]
        g = image.data[start + 1 : end:stride]
        b = image.data[start + 2 : end:stride]
        cols[x] = Counter(zip(r, g, b))
    return cols


def count(image, wanted, box=None):
    """(number of pixels for which wanted(rgb) holds, their mean x) in box or the frame."""
    cols = columns(image, box or (0, 0, image.width, image.height))
    n = sx = 0
    for x, colours in cols.items():
        k = sum(c for rgb, c in colours.items() if wanted(rgb))
        n += k
        sx += k * x
    return n, (sx / n if n else None)


# What turning the scene about its vertical axis cannot change, for a
# 1024x768 screen with the start-up view offset and the table at the centre.
# The least counts are half of the least seen over all 120 angles (0 to 357).
# Each: (what, colour class, box or None for the frame, least number of
#        pixels, greatest distance of their mean x from the centre or None).
SCENE_CHECKS = [
    # Nothing reaches above the teapot's lid (row ~367): the top 40 % is clear.
    ("sky above the scene is black", is_black, (0, 0, WIDTH, 307), WIDTH * 307, None),
    # The floor's inscribed circle (radius 7) always reaches the bottom edge
    # (scene z = 5.1 there); chair legs in front hide a part of it.
    ("red floor along the bottom edge", is_floor, (312, HEIGHT - 28, 712, HEIGHT), 4200, None),
    ("red floor over the frame", is_floor, None, 65000, None),
    ("green chairs", is_chair, None, 7000, None),
    # At 90 and 270 degrees a backrest right in front hides all but the
    # table top's corners (~370 px), a few degrees off it all but one side.
    ("white table at the centre", is_table, None, 180, 150),
]


def failed_checks(image):
    """What of SCENE_CHECKS the image fails."""
    bad = []
    for what, wanted, box, least, spread in SCENE_CHECKS:
        n, mean_x = count(image, wanted, box)
        if n < least:
            bad.append(f"{what}: {n} pixels, want at least {least}")
        elif spread is not None and abs(mean_x - image.width / 2) > spread:
            bad.append(f"{what}: its pixels centre on x = {mean_x:.0f}, want "
                       f"{image.width / 2:.0f} +- {spread}")
    return bad


# Generous bounds that only catch a hang: under emulation the program takes
# seconds to start, and its window stays small for seconds more.
START_TIMEOUT = 60.0
EMULATED_START_TIMEOUT = 180.0
HACK_WINDOW = (400, 300)


def wait_scene_on_screen(x, proc, timeout):
    """Waits until the screen shows the scene itself (not merely a first
    frame, which under emulation is drawn while the window is still small)."""
    seen = []

    def shown():
        if proc.poll() is not None:
            raise AssertionError(f"teatable ended with {proc.returncode} before drawing the scene")
        seen[:] = scene_colours.scene_problems(x.screenshot())
        return not seen
    try:
        wait_for(shown, timeout, "the scene on the screen")
    except SessionError as err:
        raise AssertionError(f"{err}: {seen}") from None


def run_checks(binary, prefix, save_dir, keep=None):
    """keep, if given, is the path the last screenshot of the scene is kept at."""
    problems = []
    timeout = EMULATED_START_TIMEOUT if prefix else START_TIMEOUT
    with XSession(WIDTH, HEIGHT) as x:
        proc = x.start([*prefix, binary], stdin=subprocess.DEVNULL)
        wid = x.wait_window(program.TITLE, timeout=timeout, proc=proc)
        geometry = x.wait_geometry(wid, (0, 0, WIDTH, HEIGHT), timeout=timeout)
        if geometry != (0, 0, WIDTH, HEIGHT):
            problems.append(f"window geometry {geometry}, want full screen")
        wait_scene_on_screen(x, proc, timeout)
        for shot in range(SHOTS):
            time.sleep(0.3)
            image = x.screenshot()
            bad = failed_checks(image)
            if bad:
                path = os.path.join(save_dir, f"teatable-deb-run-{shot}.png")
                image.save_png(path)
                problems += [f"screenshot {shot} ({path}): {b}" for b in bad]
            elif keep:
                image.save_png(keep)
        if proc.poll() is not None:
            problems.append(f"teatable ended by itself with {proc.returncode}")
        else:
            try:
                x.wait_focus(wid)  # Esc goes where the focus is
            except SessionError as err:
                problems.append(str(err))
            else:
                x.key("Escape")
                status = x.wait_exit(proc, timeout)
                if status != 0:
                    problems.append(f"after Esc: exit status {status}, want 0 "
                                    f"({'still running' if status is None else 'ended'})")
    return problems


def run_hack(hack, prefix, save_dir, keep=None):
    """The hack as mate-screensaver runs it: the window in XSCREENSAVER_WINDOW.
    The hack draws in its window's visual, so the window is made in a
    single-sample GL visual, the first that glXChooseFBConfig lists (it sorts
    those without sample buffers first): Debian 12's qemu 7.2 crashes
    llvmpipe's JIT for arm64 in the 4x multisample visuals Xvfb also offers
    (the hack dies of SIGSEGV there, as Debian's own glxgears -samples 4 does;
    qemu 10 of Debian 13 does not), and a test of the package is no test of
    the emulator."""
    problems = []
    with XSession(WIDTH, HEIGHT) as x:
        visual = gl_visuals(x.display)[0]
        with managed_host(x, HACK_WINDOW, visual=visual) as host:
            proc = x.start([*prefix, hack], env={"XSCREENSAVER_WINDOW": hex(host.wid)},
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True)
            wait_child(x, host, HACK_WINDOW, proc)
            image = wait_scene(x, host.wid)
            if keep:
                image.save_png(keep)
            if proc.poll() is not None:
                problems.append(f"the hack ended by itself with {proc.returncode}")
            else:
                proc.send_signal(signal.SIGTERM)
                status = x.wait_exit(proc, 10)
                if status != -signal.SIGTERM:
                    image.save_png(os.path.join(save_dir, "teatable-deb-hack.png"))
                    problems.append(f"after SIGTERM: status {status}, want {-signal.SIGTERM}")
            proc.communicate()
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--deb", required=True)
    ap.add_argument("--bindir", default="games", help="program folder under /usr")
    ap.add_argument("--shots", help="folder to keep the scene's screenshots in "
                    "(teatable-<arch>-program.png, teatable-<arch>-hack.png)")
    args = ap.parse_args()
    require_tools("dpkg-deb", "Xvfb", "openbox", "xdotool", "import", "convert")
    arch = layout.package_architecture(args.deb)
    keep = {}
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
        keep = {what: os.path.join(args.shots, f"teatable-{arch}-{what}.png")
                for what in ("program", "hack")}
    prefix = layout.emulator(arch)
    if prefix:
        require_tools(prefix[0])

    with tempfile.TemporaryDirectory(prefix="teatable-deb-run-") as tmp:
        subprocess.run(["dpkg-deb", "-x", args.deb, tmp], check=True)
        binary = os.path.join(tmp, "usr", args.bindir, "teatable")
        began = time.monotonic()
        problems = run_checks(binary, prefix, tempfile.gettempdir(), keep.get("program"))
        program_seconds = time.monotonic() - began
        began = time.monotonic()
        problems += run_hack(os.path.join(tmp, "usr", layout.HACK), prefix,
                             tempfile.gettempdir(), keep.get("hack"))
        hack_seconds = time.monotonic() - began

    how = " ".join(prefix) if prefix else "natively"
    print(f"{arch}, run {how}: the program's checks took {program_seconds:.1f} s, "
          f"the hack's {hack_seconds:.1f} s")
    for path in keep.values():
        if os.path.exists(path):
            print(f"the scene as it was seen: {path}")
    return layout.report(problems, f"the packaged program ({arch}) drew the scene in {SHOTS} "
                         "screenshots and ended with status 0 on Esc; the hack drew it in "
                         "its window and ended on SIGTERM")


if __name__ == "__main__":
    sys.exit(main())
