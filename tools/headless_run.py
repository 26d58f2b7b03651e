"""Runs the program in a private virtual X server (Xvfb + openbox), waits for
its full-screen window and a drawn frame, and saves a screenshot once the
picture shows the scene. Everything it started is ended on the way out.

When no window appears, the program ends early, or the picture never shows
the scene, it says so in one line on stderr and exits with 1; a screenshot of
what was on the screen, if any, goes next to FILE as <FILE>-failed.png.

usage: python3 -m tools.headless_run [--size WxH] [--seconds S] [--keys KEY...] [--title T]
                                    [--window-timeout S] [--frame-timeout S]
                                    --png FILE -- PROGRAM [ARGS...]
"""

import argparse
import os
import sys
import time

from tools import program
from tools.image import ImageError
from tools.scene_colours import scene_problems, shares
from tools.xsession import SessionError, XSession


class RunFailed(Exception):
    pass


def failed_png(png):
    root, ext = os.path.splitext(png)
    return f"{root}-failed{ext or '.png'}"


def check_running(proc, name, when):
    if proc.poll() is not None:
        raise RunFailed(f"{name} ended with status {proc.returncode} {when}")


def show_scene(x, proc, args, name):
    """Waits for the window, then for a picture of the scene; returns it."""
    started = time.monotonic()
    try:
        wid = x.wait_window(args.title, proc=proc, timeout=args.window_timeout)
    except SessionError:
        check_running(proc, name, "before its window appeared")
        raise RunFailed(f"{name} showed no window titled {args.title!r} within "
                        f"{args.window_timeout:g} s") from None
    full = (0, 0, x.width, x.height)
    geometry = x.wait_geometry(wid, full, timeout=args.frame_timeout)
    check_running(proc, name, "while its window opened")
    if geometry != full:
        raise RunFailed(f"{name}'s window stayed at {geometry[2]}x{geometry[3]}+{geometry[0]}+"
                        f"{geometry[1]}, not full screen ({x.width}x{x.height})")
    if args.keys:
        # Keys go where the focus is, which the window manager hands the new
        # window some time after mapping it.
        try:
            x.wait_focus(wid, timeout=args.frame_timeout)
        except SessionError:
            check_running(proc, name, "before its window got the keyboard focus")
            raise RunFailed(f"{name}'s window did not get the keyboard focus within "
                            f"{args.frame_timeout:g} s") from None
        x.key(*args.keys)
    while time.monotonic() < started + args.seconds:
        check_running(proc, name, f"within {args.seconds:g} s")
        time.sleep(0.05)
    # The first frames may still be on their way: look until the time is up.
    deadline = time.monotonic() + args.frame_timeout
    while True:
        image = x.screenshot()
        check_running(proc, name, "before its picture was taken")
        problems = scene_problems(image)
        if not problems:
            return image
        if time.monotonic() > deadline:
            image.save_png(failed_png(args.png))
            raise RunFailed(f"the screen shows no scene after {args.frame_timeout:g} s "
                            f"({'; '.join(problems)}): see {failed_png(args.png)}")
        time.sleep(0.2)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--size", default="1280x720")
    parser.add_argument("--seconds", type=float, default=4.0,
                        help="how long the program runs before its picture is taken")
    parser.add_argument("--png", required=True)
    parser.add_argument("--keys", nargs="*", default=[],
                        help="keys (X keysyms) to press once the window is up")
    parser.add_argument("--title", default=program.TITLE)
    parser.add_argument("--window-timeout", type=float, default=60.0,
                        help="seconds allowed for the window to appear")
    parser.add_argument("--frame-timeout", type=float, default=10.0,
                        help="seconds allowed for the window to fill the screen and "
                             "for the scene to show")
    parser.add_argument("program", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    argv = args.program[1:] if args.program[:1] == ["--"] else args.program
    if not argv:
        parser.error("no program given")
    width, height = (int(v) for v in args.size.split("x"))
    name = os.path.basename(argv[0])

    for stale in (args.png, failed_png(args.png)):
        if os.path.exists(stale):
            os.remove(stale)
    try:
        with XSession(width, height) as x:
            proc = x.start(argv)
            print(f"running {name} on the virtual display {x.display} ({width}x{height})",
                  file=sys.stderr)
            image = show_scene(x, proc, args, name)
            check_running(proc, name, "before its picture was saved")
            image.save_png(args.png)
    except (RunFailed, SessionError, ImageError, OSError) as err:
        print(f"headless run failed: {err}", file=sys.stderr)
        return 1
    got = shares(image)
    print(f"screenshot: {os.path.abspath(args.png)} (floor red {got['floor']:.1%}, "
          f"chair green {got['chairs']:.1%})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
