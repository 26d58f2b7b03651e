#!/usr/bin/env python3
"""The screen-saver hack's CPU cost at its lowest frame rate against its
default, side by side: both run alternately in one private Xvfb + openbox
session, drawing on the root window (the whole screen, as under a daemon),
with the frame probe preloaded to count the frames. Prints a table of
medians; a benchmark, not a test.

usage: PYTHONPATH=<repository root> saver_bench.py --hack BIN --probe SO
                [--runs N] [--seconds S] [--size WxH]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

from tools import processes
from tools.xsession import XSession

CLK_TCK = os.sysconf("SC_CLK_TCK")
WARM_UP_S = 2.0

# (name, the hack's options)
SETTINGS = [
    ("default (--delay 25000)", []),
    ("lowest frame rate (--delay 100000)", ["--delay", "100000"]),
]


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def frames(path):
    try:
        with open(path) as f:
            return sum(1 for line in f if line.strip())
    except FileNotFoundError:
        return 0


def one_run(x, hack, probe, options, seconds, log):
    proc = x.start([hack, "--root", *options],
                   env={"XSCREENSAVER_WINDOW": "", "LD_PRELOAD": probe,
                        "TEATABLE_SWAP_LOG": log},
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 60
        while frames(log) == 0:
            if proc.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError(f"no frame from {options} (status {proc.poll()})")
            time.sleep(0.05)
        time.sleep(WARM_UP_S)
        t0, cpu0, n0 = time.monotonic(), cpu_seconds(proc.pid), frames(log)
        time.sleep(seconds)
        t1, cpu1, n1 = time.monotonic(), cpu_seconds(proc.pid), frames(log)
    finally:
        processes.end(proc, timeout=30)
    elapsed = t1 - t0
    return {"frames per second": (n1 - n0) / elapsed,
            "CPU ms per second": (cpu1 - cpu0) * 1000 / elapsed,
            "CPU ms per frame": (cpu1 - cpu0) * 1000 / max(n1 - n0, 1)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--hack", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--size", default="1920x1080")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    results = {name: [] for name, _ in SETTINGS}
    with XSession(width, height) as x, tempfile.TemporaryDirectory() as tmp:
        for run in range(args.runs):
            for name, options in SETTINGS:
                log = os.path.join(tmp, f"{run}-{len(results[name])}-{len(options)}.swaps")
                figures = one_run(x, os.path.abspath(args.hack), os.path.abspath(args.probe),
                                  options, args.seconds, log)
                results[name].append(figures)
                print(f"run {run + 1}/{args.runs} {name}: " +
                      ", ".join(f"{k} {v:.2f}" for k, v in figures.items()),
                      file=sys.stderr, flush=True)
    metrics = list(results[SETTINGS[0][0]][0])
    base = SETTINGS[0][0]
    print(f"{width}x{height}, {args.runs} runs of {args.seconds:g} s each, alternating\n")
    print("| figure, median (min-max) | " + " | ".join(n for n, _ in SETTINGS) +
          " | lowest / default |")
    print("|---" * (len(SETTINGS) + 2) + "|")
    for m in metrics:
        cells = []
        for name, _ in SETTINGS:
            values = [r[m] for r in results[name]]
            cells.append(f"{statistics.median(values):.2f} ({min(values):.2f}-{max(values):.2f})")
        ratio = (statistics.median(r[m] for r in results[SETTINGS[-1][0]]) /
                 statistics.median(r[m] for r in results[base]))
        print(f"| {m} | " + " | ".join(cells) + f" | {ratio:.3f} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
