"""Runs lintian on the package: no errors allowed; warnings and lesser tags
are printed so that a run shows what remains."""

import subprocess
import sys

from tests.package import layout


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: python3 -m tests.package.check_lintian DEB")
    layout.require("lintian")
    res = subprocess.run(
        ["lintian", "--fail-on", "error", "--display-info", "--display-experimental",
         "--pedantic", "--tag-display-limit", "0", sys.argv[1]],
        capture_output=True, text=True, stdin=subprocess.DEVNULL)
    tags = [line for line in res.stdout.splitlines() if line[:2] in ("E:", "W:", "I:", "P:", "X:")]
    for line in tags:
        print(line)
    errors = [line for line in tags if line.startswith("E:")]
    if res.returncode != 0 or errors:
        print(res.stderr.strip())
        print(f"FAIL: lintian exit status {res.returncode}, {len(errors)} error(s)")
        return 1
    print(f"ok: lintian finds no errors ({len(tags)} other tag(s) above)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
