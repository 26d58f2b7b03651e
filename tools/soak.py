"""Soak: teatable under a stream of random input that must not end it (Enter,
arrows, A/Z, unbound special keys, pointer creep of at most 5 pixels an event,
window resizes) in a private X session, sampling its resident memory every
second. Prints the memory growth and the turn angles seen.

Fails only if the program dies, stops answering, or its RSS grows by more than
--max-growth-mib after the warm-up.

usage: python3 -m tools.soak --program BIN --probe SO [--minutes M] [--max-growth-mib N]
"""

import argparse
import os
import random
import statistics
import sys
import tempfile
import time

from tools import program
from tools.xsession import XSession

SCREEN = (1024, 768)
KEYS = (["Return"] * 2 + ["Left", "Right", "Up", "Down", "a", "A", "z", "Z"]
        + [f"F{n}" for n in range(1, 13)] + ["Home", "End", "Prior", "Next", "Insert"])
# The pointer creeps inside this window-relative box; resizes never make the
# window smaller than it unless the pointer is held still meanwhile.
CREEP_BOX = (10, 10, 60, 60)


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def slope_mib_per_min(samples):
    """Least-squares slope of (seconds, KiB) samples, in MiB a minute."""
    if len(samples) < 2:
        return 0.0
    mt = sum(t for t, _ in samples) / len(samples)
    mk = sum(k for _, k in samples) / len(samples)
    var = sum((t - mt) ** 2 for t, _ in samples)
    cov = sum((t - mt) * (k - mk) for t, k in samples)
    return cov / var * 60 / 1024 if var else 0.0


def read_angles(path):
    try:
        with open(path) as f:
            calls, lo, hi, distinct = f.read().split()[:4]
        return int(calls), float(lo), float(hi), int(distinct)
    except (OSError, ValueError):
        return None


class Driver:
    """Random input that keeps the program running, by the rules it ends on."""

    def __init__(self, x, wid, rng):
        self.x, self.wid, self.rng = x, wid, rng
        self.rel = [30, 30]  # pointer, relative to the window
        self.origin = (0, 0)
        self.size = SCREEN
        self.counts = {"keys": 0, "pointer moves": 0, "resizes": 0}

    def pointer_reaches_window(self):
        return self.size[0] > CREEP_BOX[2] and self.size[1] > CREEP_BOX[3]

    def place_pointer(self):
        """Puts the pointer back at its window-relative spot, so a window that
        moved or grew under it sees no jump."""
        self.x.run(["xdotool", "mousemove", str(self.origin[0] + self.rel[0]),
                    str(self.origin[1] + self.rel[1])])

    def leave_full_screen(self):
        # openbox keeps a full-screen window at screen size: leave that state
        # first so that resizes take effect.
        self.x.run(["wmctrl", "-i", "-r", str(self.wid), "-b", "remove,fullscreen"])
        time.sleep(0.3)
        self.refresh()
        self.place_pointer()

    def refresh(self):
        gx, gy, w, h = self.x.geometry(self.wid)
        self.origin, self.size = (gx, gy), (w, h)

    def resize(self, width, height):
        self.x.run(["xdotool", "windowsize", str(self.wid), str(width), str(height)],
                   check=False)
        time.sleep(0.05)
        self.refresh()
        if self.pointer_reaches_window():
            self.place_pointer()
        self.counts["resizes"] += 1

    def step(self):
        r = self.rng.random()
        if r < 0.5:
            self.x.key(self.rng.choice(KEYS), delay_ms=0)
            self.counts["keys"] += 1
        elif r < 0.95:
            if self.pointer_reaches_window():
                for axis in (0, 1):
                    lo, hi = CREEP_BOX[axis], CREEP_BOX[axis + 2]
                    self.rel[axis] = min(hi, max(lo, self.rel[axis] + self.rng.randint(-5, 5)))
                self.place_pointer()
                self.counts["pointer moves"] += 1
        else:
            tiny = self.rng.random() < 0.1
            self.resize(self.rng.randint(1, 40) if tiny else self.rng.randint(100, SCREEN[0]),
                        self.rng.randint(1, 40) if tiny else self.rng.randint(100, SCREEN[1]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--minutes", type=float, default=1.0)
    parser.add_argument("--max-growth-mib", type=float, default=10.0)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    duration = args.minutes * 60
    warm_up = min(20.0, max(5.0, duration * 0.1))

    with tempfile.TemporaryDirectory() as tmp, XSession(*SCREEN) as x:
        angle_log = os.path.join(tmp, "angles")
        proc = x.start([os.path.abspath(args.program)],
                       env={"LD_PRELOAD": os.path.abspath(args.probe),
                            "TEATABLE_ANGLE_LOG": angle_log})
        wid = program.wait_shown(x, proc)
        driver = Driver(x, wid, rng)
        driver.leave_full_screen()
        # The warm-up goes through the extreme sizes first, so that the buffers
        # of each, and the allocator's high-water mark, come before it ends.
        for size in (SCREEN, (1, 1), SCREEN, (320, 200), SCREEN):
            driver.resize(*size)
            time.sleep(0.3)

        began = time.monotonic()
        samples = []  # (seconds since start, RSS KiB)
        next_sample = began
        died = None
        while time.monotonic() - began < duration:
            if proc.poll() is not None:
                died = proc.returncode
                break
            now = time.monotonic()
            if now >= next_sample:
                samples.append((now - began, rss_kib(proc.pid)))
                next_sample += 1.0
            driver.step()
            time.sleep(rng.uniform(0.01, 0.06))

        alive = died is None and proc.poll() is None
        status = None
        if alive:
            # Still answering: Esc must end it at once with status 0.
            x.key("Escape")
            status = x.wait_exit(proc, 15)
        angles = read_angles(angle_log)

    print(f"soak: {duration / 60:g} min, seed {seed}, " + ", ".join(
        f"{n} {k}" for k, n in driver.counts.items()))
    warm = [kib for t, kib in samples if t < warm_up]
    late = [(t, kib) for t, kib in samples if t >= warm_up]
    after = [kib for _, kib in late]
    growth_mib = 0.0
    if warm and after:
        # RSS moves with the window's size; what must not happen is a rise
        # above everything the warm-up already reached.
        base = max(warm)
        growth_mib = (max(after) - base) / 1024
        print(f"RSS (MiB): warm-up ({warm_up:g} s) peak {base / 1024:.1f}; after it first "
              f"{after[0] / 1024:.1f}, last {after[-1] / 1024:.1f}, min {min(after) / 1024:.1f}, "
              f"max {max(after) / 1024:.1f}; growth above the warm-up peak {growth_mib:+.2f}; "
              f"trend {slope_mib_per_min(late):+.3f} MiB/min ({len(samples)} samples)")
        minutes = {}
        for t, kib in samples:
            minutes.setdefault(int(t // 60), []).append(kib)
        if len(minutes) > 1:
            print("RSS median by minute (MiB): " + " ".join(
                f"{statistics.median(v) / 1024:.1f}" for _, v in sorted(minutes.items())))
    if angles:
        calls, lo, hi, distinct = angles
        print(f"turn angles: {calls} frames, min {lo:g}, max {hi:g}, "
              f"{distinct} distinct whole degrees")
    else:
        print("turn angles: none recorded")

    failures = []
    if died is not None:
        failures.append(f"the program ended during the soak with status {died}")
    elif status != 0:
        failures.append(f"Esc after the soak gave status {status}")
    if growth_mib > args.max_growth_mib:
        failures.append(f"RSS grew by {growth_mib:.2f} MiB > {args.max_growth_mib:g} MiB")
    if not warm or not after:
        failures.append("too few RSS samples")
    # 0 only in the frames before the first tick; after it (0, 360].
    if not angles or not (0 <= angles[1] and angles[2] <= 360):
        failures.append(f"turn angles outside [0, 360]: {angles}")
    for failure in failures:
        print("FAIL:", failure)
    print("soak:", "FAILED" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
