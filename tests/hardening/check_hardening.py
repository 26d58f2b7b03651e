#!/usr/bin/env python3
"""Checks that an optimised build of the program is hardened.

usage: check_hardening.py BINARY COMPILE_COMMANDS_JSON

hardening-check (devscripts) must pass on BINARY: PIE, full RELRO, immediate
binding, fortified libc calls where any are used. Two of its checks are left
out, each for a reason:
- the stack protector: -fstack-protector-strong puts a canary only in
  functions with a local array or an address-taken local, and the program has
  none, so there is no canary to find. The flag itself is checked below.
- control-flow protection: Debian 12's own start files carry no IBT/SHSTK
  note, so no binary linked here can show one (its own /usr/bin/ls fails too).
- branch protection, where the tool has that check (Debian 13): it looks for
  AArch64's BTI/PAC, which no x86-64 binary carries (/usr/bin/ls fails too).
Every compile of the program's own sources must carry the stack protector and
_FORTIFY_SOURCE=2 together with optimisation, without which fortify does
nothing.
"""

import json
import os
import shlex
import subprocess
import sys

REQUIRED = ["-fstack-protector-strong", "-D_FORTIFY_SOURCE=2"]


def skipped_checks():
    skip = ["--nostackprotector", "--nocfprotection"]
    usage = subprocess.run(["hardening-check", "--help"], capture_output=True, text=True)
    if "--nobranchprotection" in usage.stdout + usage.stderr:
        skip.append("--nobranchprotection")
    return skip


def main():
    binary, commands_file = sys.argv[1:3]
    res = subprocess.run(["hardening-check", *skipped_checks(), binary],
                         capture_output=True, text=True)
    print(res.stdout + res.stderr, end="")
    problems = [] if res.returncode == 0 else ["hardening-check failed"]

    src = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))), "src") + os.sep
    with open(commands_file) as f:
        entries = [e for e in json.load(f) if os.path.abspath(e["file"]).startswith(src)]
    if not entries:
        problems.append(f"no compile of a file under {src} in {commands_file}")
    for entry in entries:
        args = entry.get("arguments") or shlex.split(entry["command"])
        missing = [flag for flag in REQUIRED if flag not in args]
        # The last -O wins; fortify needs it above 0.
        levels = [a for a in args if a.startswith("-O")]
        if not levels or levels[-1] in ("-O0", "-O"):
            missing.append("-O1 or higher")
        if missing:
            problems.append(f"{entry['file']}: without {', '.join(missing)}")
    for problem in problems:
        print("FAIL:", problem)
    if not problems:
        print(f"hardened: {binary} ({len(entries)} compiles checked)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
