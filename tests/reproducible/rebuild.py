"""Builds an artefact a second time and holds it to the first build, byte for
byte, as someone who rebuilds a release would.

The second build runs in a clone of this checkout (its working tree as it is)
in another folder, with another name and path length, on another kind of file
system, later, under another umask, user, time zone and language, and with the
clock a year and a month ahead (faketime): what Debian's reprotest varies, and
the order in which a folder lists its files, which is the file system's own
(ext4 lists by a hash of the names, seeded for each file system, tmpfs by the
time each file was made). Nothing is set by hand: the scripts take the time
every file is dated from the last commit. When the bytes differ, diffoscope
says what differs; its whole report is kept beside.

    python3 -m tests.reproducible.rebuild --clone-name NAME --make
    python3 -m tests.reproducible.rebuild --clone-name NAME --run "scripts/package" FIRST...
    python3 -m tests.reproducible.rebuild --clone-name NAME --remove

--make makes the clone, in NAME/a-second-teatable in the first of
CLONE_BASES on another kind of file system than the checkout (or in DIR with
--clone DIR, which must not be inside the checkout's folder name); --run runs
the build command there and compares each FIRST (an artefact of the first
build) with the file of the same name the command made: a path it prints, or
a file of that name beside or inside one; --remove removes the clone."""

import argparse
import hashlib
import os
import pwd
import shutil
import subprocess
import sys
import time

from tests.package import layout

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# What the second build runs under. The user is nobody where the test runs as
# root (it cannot change user otherwise, and then says so).
UMASK = 0o002
CLOCK_AHEAD = "+398d"
TIME_ZONE = "UTC-14"  # POSIX: fourteen hours ahead of UTC, no tzdata needed
LANGUAGE = "fr_CH.UTF-8"
DIFFOSCOPE_LINES = 120  # of the report, printed with the failure
DIFFOSCOPE_TIMEOUT = 600
# Where the clone goes: the first of these on another kind of file system
# than the checkout, of at least CLONE_ROOM bytes (the builds take some
# 100 MB; a container's /dev/shm may be 64 MB) and not mounted noexec (the
# builds run what they compile), else /tmp. The size, not the room left, so
# that every call of this module picks the same folder.
CLONE_BASES = ("/dev/shm", "/var/tmp", "/tmp")
CLONE_ROOM = 1 << 30


def file_system(path):
    """The kind of file system path is on, as stat(1) names it (tmpfs,
    ext2/ext3, btrfs, ...)."""
    return subprocess.run(["stat", "--file-system", "--format=%T", path], check=True,
                          capture_output=True, text=True).stdout.strip()


def clone_folder(name):
    """Where the clone called name goes: on another kind of file system than
    the checkout where there is one large enough."""
    checkout = file_system(ROOT)
    for base in CLONE_BASES:
        if not os.path.isdir(base) or not os.access(base, os.W_OK | os.X_OK):
            continue
        size = os.statvfs(base)
        if (file_system(base) != checkout and size.f_blocks * size.f_frsize >= CLONE_ROOM
                and not size.f_flag & os.ST_NOEXEC):
            return os.path.join(base, name, "a-second-teatable")
    return os.path.join("/tmp", name, "a-second-teatable")


def other_user():
    """(uid, gid, name) of the user the second build runs as, or None."""
    if os.getuid() != 0:
        return None
    nobody = pwd.getpwnam("nobody")
    return nobody.pw_uid, nobody.pw_gid, nobody.pw_name


def git(*argv, cwd=ROOT):
    return subprocess.run(["git", "-c", "safe.directory=*", *argv], cwd=cwd, check=True,
                          capture_output=True).stdout


def make_clone(clone):
    real, root = os.path.realpath(clone), os.path.realpath(ROOT)
    if real == root or root.startswith(real + os.sep):
        raise SystemExit(f"{clone} would hold the checkout itself")
    remove_clone(clone)
    parent = os.path.dirname(clone)
    os.makedirs(parent, exist_ok=True)
    old = os.umask(UMASK)
    try:
        git("clone", "--quiet", "--no-hardlinks", ROOT, clone)
        # The working tree as it is: what differs from the last commit, and
        # files not yet committed (the first build was made from them).
        listed = git("ls-files", "-z", "--cached", "--others", "--exclude-standard")
        copied = removed = 0
        for rel in filter(None, listed.decode().split("\0")):
            src, dst = os.path.join(ROOT, rel), os.path.join(clone, rel)
            if not os.path.lexists(src):
                if os.path.lexists(dst):
                    os.remove(dst)
                    removed += 1
                continue
            with open(src, "rb") as f:
                data = f.read()
            if os.path.exists(dst):
                with open(dst, "rb") as f:
                    if f.read() == data:
                        continue
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            with open(dst, "wb") as f:  # the umask's mode, as a checkout's
                f.write(data)
            if os.stat(src).st_mode & 0o100:
                os.chmod(dst, os.stat(dst).st_mode | 0o111)
            copied += 1
        # freeglut's upstream source, checked against its pinned SHA-256 when
        # it is used: an input, not a product, of the first build.
        downloads = os.path.join(ROOT, "build", "downloads")
        if os.path.isdir(downloads):
            shutil.copytree(downloads, os.path.join(clone, "build", "downloads"))
        os.makedirs(os.path.join(parent, "home"), exist_ok=True)
    finally:
        os.umask(old)
    user = other_user()
    if user:
        for path in (parent, os.path.join(parent, "home")):
            os.chown(path, user[0], user[1])
        subprocess.run(["chown", "-R", f"{user[0]}:{user[1]}", clone], check=True)
    print(f"cloned {git('log', '-1', '--format=%h %s', cwd=clone).decode().strip()} into "
          f"{clone} ({copied} files of the working tree copied over it, {removed} removed), "
          f"umask {UMASK:04o}, owned by {user[2] if user else pwd.getpwuid(os.getuid()).pw_name}")
    return 0


def remove_clone(clone):
    parent = os.path.dirname(clone)
    if os.path.isdir(parent):
        shutil.rmtree(parent)
    return 0


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def second_of(first, printed):
    """The file the second build made that stands for the first build's."""
    name = os.path.basename(first)
    for path in printed:
        for candidate in (path, os.path.join(path, name), os.path.join(os.path.dirname(path), name)):
            if os.path.basename(candidate) == name and os.path.isfile(candidate):
                return candidate
    return None


def explain(first, second, report):
    """diffoscope's report on two files that differ, kept in report; its
    first lines are printed."""
    if shutil.which("diffoscope") is None:
        print("diffoscope is not installed: no report of what differs")
        return
    os.makedirs(os.path.dirname(report), exist_ok=True)
    try:
        subprocess.run(["diffoscope", "--no-progress", "--text", report, first, second],
                       stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=DIFFOSCOPE_TIMEOUT)
    except subprocess.TimeoutExpired:
        print(f"diffoscope did not finish within {DIFFOSCOPE_TIMEOUT} s")
    if os.path.exists(report):
        with open(report, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        print(f"diffoscope ({len(lines)} lines in {report}):")
        for line in lines[:DIFFOSCOPE_LINES]:
            print("  " + line)
        if len(lines) > DIFFOSCOPE_LINES:
            print(f"  ... {len(lines) - DIFFOSCOPE_LINES} more lines")


def rebuild(clone, command, firsts, reports):
    parent = os.path.dirname(clone)
    user = other_user()
    env = {k: v for k, v in os.environ.items() if not k.startswith(("TEATABLE_", "LC_"))}
    # NO_FAKE_STAT: faketime moves the clock, not the dates files have (by
    # default it moves those too), as a build a year later would see them.
    env.update(HOME=os.path.join(parent, "home"), TZ=TIME_ZONE, LANG=LANGUAGE,
               LANGUAGE="fr:de", TMPDIR=parent, NO_FAKE_STAT="1")
    if user:
        env.update(USER=user[2], LOGNAME=user[2])
    argv = ["faketime", "-f", CLOCK_AHEAD, "bash", "-c", command]
    if user:
        argv = ["setpriv", f"--reuid={user[0]}", f"--regid={user[1]}", "--clear-groups", *argv]
    print(f"second build: {command!r} in {clone} ({file_system(clone)}; the first build's "
          f"checkout is on {file_system(ROOT)}), as {user[2] if user else 'this user'}, "
          f"umask {UMASK:04o}, TZ={TIME_ZONE}, LANG={LANGUAGE}, the clock {CLOCK_AHEAD} ahead")
    log = os.path.join(parent, "build.log")
    began = time.monotonic()
    with open(log, "w", encoding="utf-8") as f:
        res = subprocess.run(argv, cwd=clone, env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=f, text=True,
                             preexec_fn=lambda: os.umask(UMASK))
    seconds = time.monotonic() - began
    if res.returncode != 0:
        with open(log, encoding="utf-8", errors="replace") as f:
            print("".join(f.readlines()[-40:]))
        print(f"FAIL: the second build ended with status {res.returncode} after {seconds:.0f} s")
        return 1
    print(f"the second build took {seconds:.0f} s")
    printed = [line for line in res.stdout.splitlines() if line.startswith("/")]

    problems = []
    for first in firsts:
        name = os.path.basename(first)
        second = second_of(first, printed)
        if second is None:
            problems.append(f"the second build made no {name} (it printed {printed})")
            continue
        a, b = sha256(first), sha256(second)
        print(f"{name}: {os.path.getsize(first)} bytes, sha256 {a} first, {b} second")
        if a != b:
            explain(first, second, os.path.join(reports, f"{name}.diffoscope.txt"))
            problems.append(f"{name} differs between the two builds")
    return layout.report(problems, f"{len(firsts)} artefact(s) the same bytes in both builds")


def main():
    ap = argparse.ArgumentParser()
    where = ap.add_mutually_exclusive_group(required=True)
    where.add_argument("--clone", help="where the second build's clone goes")
    where.add_argument("--clone-name", help="the clone's folder, on another kind of file "
                       "system than the checkout (CLONE_BASES)")
    what = ap.add_mutually_exclusive_group(required=True)
    what.add_argument("--make", action="store_true")
    what.add_argument("--remove", action="store_true")
    what.add_argument("--run", metavar="COMMAND")
    ap.add_argument("--reports", default=os.path.join(ROOT, "build", "reproducible"),
                    help="where diffoscope's reports go")
    ap.add_argument("firsts", nargs="*", help="the first build's artefacts")
    args = ap.parse_args()
    if args.clone is None:
        args.clone = clone_folder(args.clone_name)
    if args.make:
        layout.require("git", "faketime")
        return make_clone(args.clone)
    if args.remove:
        return remove_clone(args.clone)
    if not args.firsts:
        ap.error("--run needs the first build's artefacts")
    missing = [f for f in args.firsts if not os.path.isfile(f)]
    if missing:
        print(f"FAIL: the first build's {missing} are missing")
        return 1
    return rebuild(args.clone, args.run, args.firsts, args.reports)


if __name__ == "__main__":
    sys.exit(main())
