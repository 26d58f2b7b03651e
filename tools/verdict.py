"""How the checkers (the release's and the tests') say what they found."""

import shutil


def report(problems, ok_line):
    """Prints each problem, or ok_line when there is none; the checker's exit status."""
    for p in problems:
        print("FAIL:", p)
    if problems:
        return 1
    print("ok:", ok_line)
    return 0


def require(*tools):
    """Ends the checker when a tool it runs is not installed."""
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        raise SystemExit("missing tools: " + ", ".join(missing))
