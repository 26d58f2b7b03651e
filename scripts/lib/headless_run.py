#!/usr/bin/env python3
"""Runs a program in a private virtual X server (Xvfb + openbox) for a while,
saves a screenshot of the screen, and ends everything it started.

usage: headless_run.py [--size WxH] [--seconds S] [--keys KEY...] --png FILE -- PROGRAM [ARGS...]
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
from xsession import XSession  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--size", default="1280x720")
    parser.add_argument("--seconds", type=float, default=4.0)
    parser.add_argument("--png", required=True)
    parser.add_argument("--keys", nargs="*", default=[],
                        help="keys (X keysyms) to press once the window is up")
    parser.add_argument("program", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    program = args.program[1:] if args.program[:1] == ["--"] else args.program
    if not program:
        parser.error("no program given")
    width, height = (int(v) for v in args.size.split("x"))

    with XSession(width, height) as x:
        proc = x.start(program)
        print(f"running {os.path.basename(program[0])} on the virtual display {x.display} "
              f"({width}x{height}) for {args.seconds:g} s", file=sys.stderr)
        if args.keys:
            x.wait_window("Quarn Software", proc=proc, timeout=30)
            x.key(*args.keys)
        deadline = time.monotonic() + args.seconds
        while time.monotonic() < deadline and proc.poll() is None:
            time.sleep(0.05)
        if proc.poll() is not None:
            print(f"the program ended early with status {proc.returncode}", file=sys.stderr)
            return 1
        x.screenshot().save_png(args.png)
    print(f"screenshot: {os.path.abspath(args.png)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
