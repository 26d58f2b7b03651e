"""What a run of the scripts did and where its time went.

    python3 -m tools.run_report count RESULTS [STAGE...]
        The closing line of a test run, "N passed, N failed[, N skipped]",
        counted from the JUnit XML files in the folder RESULTS (CTest's
        --output-junit, GoogleTest's --gtest_output=xml); each STAGE is a
        stage that failed, whose tests were left out: it is named and counts
        as one failure.

    python3 -m tools.run_report closing LOG
        The counts of the last closing line in LOG, as "PASSED FAILED"
        ("" when it has none), for a caller that adds up several runs.

    python3 -m tools.run_report table TIMINGS [--junit XML...] [--slowest N]
        The wall time of each stage that TIMINGS records (lines of "name",
        start and end, in seconds since the epoch, tab-separated; the
        stages of a nested run are named "outer / inner"), with when each
        began after the first, so that stages run side by side show as
        such; then the N slowest tests of the JUnit files given.

The scripts write TIMINGS through `timed` (scripts/lib/common.sh).
"""

import argparse
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

CLOSING = re.compile(r"^(?:\w+: )?(\d+) passed, (\d+) failed(?:, (\d+) skipped)?$")


def junit_cases(path):
    """(name, seconds, outcome) of each test case in a JUnit file: outcome
    is passed, failed or skipped."""
    for case in ET.parse(path).getroot().iter("testcase"):
        status = case.get("status", "")
        if case.find("failure") is not None or case.find("error") is not None or status == "fail":
            outcome = "failed"
        elif case.find("skipped") is not None or status in ("notrun", "disabled"):
            outcome = "skipped"
        else:
            outcome = "passed"
        name = case.get("name", "?")
        if case.get("classname") and case.get("classname") != name:
            name = f"{case.get('classname')}.{name}"
        yield name, float(case.get("time") or 0), outcome


def count(results, broken):
    totals = {"passed": 0, "failed": len(broken), "skipped": 0}
    for stage in broken:
        print(f"failed: {stage} (its tests were left out)")
    for path in sorted(glob.glob(os.path.join(results, "*.xml"))):
        for _, _, outcome in junit_cases(path):
            totals[outcome] += 1
    line = f"{totals['passed']} passed, {totals['failed']} failed"
    print(line + (f", {totals['skipped']} skipped" if totals["skipped"] else ""))
    return 0


def closing(log):
    """The last closing line's (passed, failed) in the file log, or None."""
    found = None
    try:
        with open(log, encoding="utf-8", errors="replace") as f:
            for line in f:
                match = CLOSING.match(line.strip())
                if match:
                    found = int(match.group(1)), int(match.group(2))
    except FileNotFoundError:
        pass
    return found


def read_timings(path):
    rows = []
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if len(parts) == 3:
                    rows.append((parts[0], float(parts[1]), float(parts[2])))
    except FileNotFoundError:
        pass
    return rows


def clock(seconds):
    seconds = round(seconds)
    return f"{seconds // 60:d}:{seconds % 60:02d}"


def table(timings, junits, slowest):
    rows = read_timings(timings)
    if rows:
        origin = min(start for _, start, _ in rows)
        width = max(len(name) for name, _, _ in rows)
        print(f"{'stage':<{width}}  {'began':>7}  {'took':>7}  seconds")
        for name, start, end in sorted(rows, key=lambda row: (row[1], -row[2])):
            print(f"{name:<{width}}  {clock(start - origin):>7}  {clock(end - start):>7}  "
                  f"{end - start:7.0f}")
        print(f"{'all of it':<{width}}  {'':>7}  "
              f"{clock(max(e for _, _, e in rows) - origin):>7}  "
              f"{max(e for _, _, e in rows) - origin:7.0f}")
    cases = []
    for path in junits:
        if os.path.exists(path):
            label = os.path.splitext(os.path.basename(path))[0]
            cases += [(seconds, f"{name} ({label})") for name, seconds, _ in junit_cases(path)]
    if cases and slowest:
        cases.sort(reverse=True)
        print(f"\nthe {min(slowest, len(cases))} slowest of {len(cases)} tests "
              f"({sum(s for s, _ in cases):.0f} s of test time in all):")
        for seconds, name in cases[:slowest]:
            print(f"  {seconds:7.1f} s  {name}")
    return 0


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = ap.add_subparsers(dest="command", required=True)
    p = sub.add_parser("count")
    p.add_argument("results")
    p.add_argument("broken", nargs="*")
    p = sub.add_parser("closing")
    p.add_argument("log")
    p = sub.add_parser("table")
    p.add_argument("timings")
    p.add_argument("--junit", nargs="*", default=[])
    p.add_argument("--slowest", type=int, default=15)
    args = ap.parse_args(argv)
    if args.command == "count":
        return count(args.results, args.broken)
    if args.command == "closing":
        found = closing(args.log)
        print(f"{found[0]} {found[1]}" if found else "")
        return 0
    return table(args.timings, args.junit, args.slowest)


if __name__ == "__main__":
    sys.exit(main())
