#!/usr/bin/env python3
"""teatable against its floor: the same GLUT window, display mode and 25 ms
timer with nothing drawn but the clear. Both run alternately in one private
Xvfb + openbox session per screen size, with the frame probe preloaded.

usage: PYTHONPATH=<repository root> bench.py --program BIN --floor BIN --probe SO
                [--runs N] [--seconds S] [--sizes WxH,...] [--out-md FILE] [--out-png FILE]
"""

import argparse
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from tools import processes
from tools.xsession import XSession

CLK_TCK = os.sysconf("SC_CLK_TCK")
WARM_UP_S = 1.0  # after the first full-screen frame, before measuring


def cpu_seconds(pid):
    """User + system time of the whole process (all its threads) so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK  # utime, stime


def peak_rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def read_swaps(path):
    """[(seconds, full_screen_size_seen)] from the probe's swap log."""
    out = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3:
                out.append((int(parts[0]) / 1e9, (int(parts[1]), int(parts[2]))))
    return out


def percentile(values, p):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    k = (len(ordered) - 1) * p / 100
    lo, hi = int(k), min(int(k) + 1, len(ordered) - 1)
    return ordered[lo] + (ordered[hi] - ordered[lo]) * (k - lo)


def one_run(x, binary, probe, seconds, log_dir, tag):
    """Runs binary once; returns its figures and its frame intervals (ms)."""
    swap_log = os.path.join(log_dir, tag + ".swaps")
    env = {"LD_PRELOAD": probe, "TEATABLE_SWAP_LOG": swap_log}
    started = time.monotonic()
    proc = x.start([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        screen = (x.width, x.height)
        first_full = None
        deadline = started + 60
        while first_full is None:
            if proc.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError(f"{tag}: no full-screen frame (status {proc.poll()})")
            time.sleep(0.02)
            if os.path.exists(swap_log):
                first_full = next((t for t, size in read_swaps(swap_log) if size == screen),
                                  None)
        time.sleep(max(0.0, first_full + WARM_UP_S - time.monotonic()))
        t0, cpu0 = time.monotonic(), cpu_seconds(proc.pid)
        time.sleep(seconds)
        t1, cpu1 = time.monotonic(), cpu_seconds(proc.pid)
        rss = peak_rss_mib(proc.pid)
        if proc.poll() is not None:
            raise RuntimeError(f"{tag}: ended during the run (status {proc.returncode})")
    finally:
        processes.end(proc, timeout=30)
    times = [t for t, _ in read_swaps(swap_log) if t0 <= t <= t1]
    intervals = [(b - a) * 1000 for a, b in zip(times, times[1:])]
    frames = len(times)
    return {
        "ticks per second": frames / (t1 - t0),
        "CPU ms per frame": (cpu1 - cpu0) * 1000 / frames if frames else float("nan"),
        "frame interval p50 (ms)": percentile(intervals, 50),
        "frame interval p99 (ms)": percentile(intervals, 99),
        "start to first full-screen frame (ms)": (first_full - started) * 1000,
        "peak RSS (MiB)": rss,
    }, intervals


METRICS = ["ticks per second", "CPU ms per frame", "frame interval p50 (ms)",
           "frame interval p99 (ms)", "start to first full-screen frame (ms)", "peak RSS (MiB)"]


def fmt(values):
    return f"{statistics.median(values):.2f} ({min(values):.2f}-{max(values):.2f})"


def table(size, results, runs, seconds):
    lines = [f"### {size[0]}x{size[1]}: {runs} runs of {seconds:g} s each, alternating",
             "", "| figure | teatable: median (min-max) | floor: median (min-max) "
             "| teatable / floor |", "|---|---|---|---|"]
    for m in METRICS:
        prog = [r[m] for r in results["teatable"]]
        base = [r[m] for r in results["floor"]]
        ratio = statistics.median(prog) / statistics.median(base)
        lines.append(f"| {m} | {fmt(prog)} | {fmt(base)} | {ratio:.3f} |")
    return "\n".join(lines)


def machine():
    model = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            model = next(line.split(":", 1)[1].strip() for line in f
                         if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    return f"{model}, {os.cpu_count()} cores, {platform.system()} {platform.release()}"


def renderer(x):
    out = x.run(["glxinfo", "-B"], check=False) if shutil.which("glxinfo") else ""
    for line in out.splitlines():
        if "OpenGL renderer string" in line:
            return line.split(":", 1)[1].strip()
    return "unknown renderer"


def plot(all_intervals, png, data_dir):
    """Cumulative distribution of frame intervals, one panel a screen size."""
    sizes = list(all_intervals)
    script = [f"set terminal pngcairo size {640 * len(sizes)},480 font ',10'",
              f"set output '{png}'",
              f"set multiplot layout 1,{len(sizes)} title "
              "'teatable against its floor: frame intervals (all runs)'",
              "set xlabel 'frame interval (ms)'", "set ylabel 'fraction of frames'",
              "set key bottom right", "set grid", "set yrange [0:1]"]
    for size in sizes:
        plots = []
        for who, colour in (("teatable", "#c03030"), ("floor", "#3050c0")):
            values = sorted(all_intervals[size][who])
            path = os.path.join(data_dir, f"{who}-{size[0]}x{size[1]}.dat")
            with open(path, "w") as f:
                for i, v in enumerate(values):
                    f.write(f"{v:.4f} {(i + 1) / len(values):.5f}\n")
            plots.append(f"'{path}' using 1:2 with lines lw 2 lc rgb '{colour}' title '{who}'")
        hi = percentile(all_intervals[size]["teatable"] + all_intervals[size]["floor"], 99.9)
        script += [f"set title '{size[0]}x{size[1]}'", f"set xrange [0:{hi * 1.1:.1f}]",
                   "plot " + ", ".join(plots)]
    script.append("unset multiplot")
    subprocess.run(["gnuplot"], input="\n".join(script), text=True, check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--sizes", default="1920x1080,3840x2160")
    parser.add_argument("--out-md")
    parser.add_argument("--out-png")
    args = parser.parse_args()
    sizes = [tuple(int(v) for v in s.split("x")) for s in args.sizes.split(",")]
    programs = {"teatable": os.path.abspath(args.program), "floor": os.path.abspath(args.floor)}
    probe = os.path.abspath(args.probe)

    sections, all_intervals, gl = [], {}, "unknown renderer"
    with tempfile.TemporaryDirectory() as tmp:
        for size in sizes:
            results = {"teatable": [], "floor": []}
            all_intervals[size] = {"teatable": [], "floor": []}
            with XSession(*size) as x:
                gl = renderer(x)
                for run in range(args.runs):
                    for who, binary in programs.items():
                        figures, intervals = one_run(x, binary, probe, args.seconds, tmp,
                                                     f"{who}-{size[0]}x{size[1]}-{run}")
                        results[who].append(figures)
                        all_intervals[size][who] += intervals
                        print(f"{size[0]}x{size[1]} run {run + 1}/{args.runs} {who:8}: "
                              + ", ".join(f"{m} {figures[m]:.2f}" for m in METRICS[:3]),
                              file=sys.stderr, flush=True)
            sections.append(table(size, results, args.runs, args.seconds))
        if args.out_png:
            plot(all_intervals, os.path.abspath(args.out_png), tmp)

    report = "\n\n".join(sections)
    print(report)
    if args.out_md:
        with open(args.out_md, "w") as f:
            f.write("# Benchmark: teatable against its floor\n\n"
                    "Written by `scripts/bench`. The floor is `bench/floor.cpp`: the same "
                    "display mode (RGB, double-buffered, depth), full screen, on the same "
                    "self-re-arming 25 ms GLUT timer, drawing nothing but the clear. Both "
                    "run alternately in one private Xvfb + openbox session per screen size, "
                    "with `bench/frame_probe.cpp` preloaded to time every buffer swap "
                    "(CLOCK_MONOTONIC). CPU time is the whole process's (all threads) from "
                    "/proc/PID/stat over the measured window, which starts "
                    f"{WARM_UP_S:g} s after the first full-screen frame; peak RSS is VmHWM.\n\n"
                    f"Machine: {machine()}; renderer: {gl}.\n\n"
                    + report + "\n\n![frame intervals](bench-frame-intervals.png)\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
