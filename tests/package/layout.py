"""What an installed teatable tree must hold, and the checks that say so.

Used on a `cmake --install` staging tree and on the contents of the .deb alike:
check_tree() returns a list of problems, empty when the tree is right.
"""

import gzip
import os
import re
import shutil
import stat
import struct
import subprocess
import xml.etree.ElementTree as ET

ICON_SIZES = (16, 24, 32, 48, 64, 72, 128, 256)
DESKTOP_NAME = "teatable.desktop"

# Rendered man page: what a reader must find in it.
MAN_MUST_SAY = ("Enter", "Esc", "Left", "Up", "5 pixels", "-display", "EXIT STATUS", "status 0",
                "GLUT")


def expected_files(bindir, app_id):
    """{path relative to the prefix: mode} of every file the install makes."""
    files = {
        f"{bindir}/teatable": 0o755,
        f"share/applications/{DESKTOP_NAME}": 0o644,
        f"share/metainfo/{app_id}.metainfo.xml": 0o644,
        "share/man/man6/teatable.6.gz": 0o644,
        "share/doc/teatable/changelog.gz": 0o644,
        "share/doc/teatable/copyright": 0o644,
    }
    for n in ICON_SIZES:
        files[f"share/icons/hicolor/{n}x{n}/apps/teatable.png"] = 0o644
    return files


def png_header(path):
    """(width, height, bit depth, colour type) from a PNG's IHDR chunk."""
    with open(path, "rb") as f:
        head = f.read(33)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    width, height, depth, colour = struct.unpack(">IIBB", head[16:26])
    return width, height, depth, colour


def gzip_problems(path):
    """Debian wants gzip -9n: no file name and no time stamp in the header."""
    with open(path, "rb") as f:
        head = f.read(10)
    if head[:2] != b"\x1f\x8b":
        return [f"{path}: not gzip"]
    flags = head[3]
    mtime = struct.unpack("<I", head[4:8])[0]
    problems = []
    if flags & 0x08:
        problems.append(f"{path}: gzip header keeps the file name")
    if mtime != 0:
        problems.append(f"{path}: gzip header keeps a time stamp ({mtime})")
    return problems


def run(argv, **kw):
    return subprocess.run(argv, capture_output=True, text=True, stdin=subprocess.DEVNULL, **kw)


def desktop_entry(path):
    """The [Desktop Entry] group as a dict."""
    entry, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                entry[key.strip()] = value.strip()
    return entry


def check_tree(root, prefix, bindir, app_id, version):
    """Problems with the tree installed under root/prefix (empty list: none)."""
    base = os.path.join(root, prefix.strip("/"))
    want = expected_files(bindir, app_id)
    problems = []

    found = set()
    for dirpath, _dirs, names in os.walk(base):
        for name in names:
            found.add(os.path.relpath(os.path.join(dirpath, name), base))
    for rel in sorted(found - set(want)):
        problems.append(f"unexpected file {rel}")
    for rel, mode in sorted(want.items()):
        path = os.path.join(base, rel)
        st = os.lstat(path) if os.path.lexists(path) else None
        if st is None or not stat.S_ISREG(st.st_mode):
            problems.append(f"missing {rel}")
        elif stat.S_IMODE(st.st_mode) != mode:
            problems.append(f"{rel}: mode {stat.S_IMODE(st.st_mode):o}, want {mode:o}")
    if problems:
        return problems  # the detailed checks below need every file

    def path(rel):
        return os.path.join(base, rel)

    # The program.
    with open(path(f"{bindir}/teatable"), "rb") as f:
        if f.read(4) != b"\x7fELF":
            problems.append("the program is not an ELF executable")

    # Icons: square RGBA PNGs of the size their folder names.
    for n in ICON_SIZES:
        rel = f"share/icons/hicolor/{n}x{n}/apps/teatable.png"
        head = png_header(path(rel))
        if head != (n, n, 8, 6):
            problems.append(f"{rel}: PNG header {head}, want {n}x{n}, 8-bit RGBA")

    # Man page: section 6, gzip -9n, renders without warnings and says what it must.
    man = path("share/man/man6/teatable.6.gz")
    problems += gzip_problems(man)
    with gzip.open(man, "rt", encoding="utf-8") as f:
        source = f.read()
    if not re.search(r'^\.TH TEATABLE 6 ', source, re.M):
        problems.append("man page: no '.TH TEATABLE 6' title line")
    if version not in source:
        problems.append(f"man page: does not name version {version}")
    res = run(["man", "--warnings", "-l", man], env=dict(os.environ, MANWIDTH="80", LC_ALL="C"))
    if res.returncode != 0 or res.stderr.strip():
        problems.append(f"man page: man -l failed or warned: {res.stderr.strip()}")
    text = " ".join(re.sub(r".\x08", "", res.stdout).split())
    for phrase in MAN_MUST_SAY:
        if phrase not in text:
            problems.append(f"man page: rendered text lacks {phrase!r}")

    # Changelog: gzip -9n, its latest entry is this version.
    changelog = path("share/doc/teatable/changelog.gz")
    problems += gzip_problems(changelog)
    with gzip.open(changelog, "rt", encoding="utf-8") as f:
        first = f.readline()
    if not first.startswith(f"teatable ({version}) "):
        problems.append(f"changelog: latest entry {first.strip()!r}, want version {version}")

    # Desktop entry: valid, and it names the installed program and icon.
    desktop = path(f"share/applications/{DESKTOP_NAME}")
    res = run(["desktop-file-validate", desktop])
    if res.returncode != 0 or res.stdout.strip():
        problems.append(f"desktop-file-validate: {res.stdout.strip()} {res.stderr.strip()}")
    entry = desktop_entry(desktop)
    for key in ("Name", "Comment", "Icon", "Exec", "Categories"):
        if not entry.get(key):
            problems.append(f"desktop entry: no {key}")
    if entry.get("Exec", "").split(" ")[0] != "teatable":
        problems.append(f"desktop entry: Exec={entry.get('Exec')} does not start the program")
    if entry.get("Icon") != "teatable":
        problems.append(f"desktop entry: Icon={entry.get('Icon')} is not the installed icon")
    if "Game" not in entry.get("Categories", "").split(";"):
        problems.append(f"desktop entry: Categories={entry.get('Categories')} lack Game")

    # AppStream metadata: valid, and consistent with the desktop entry and version.
    metainfo = path(f"share/metainfo/{app_id}.metainfo.xml")
    res = run(["appstreamcli", "validate", "--no-net", "--no-color", metainfo])
    if res.returncode != 0:
        problems.append(f"appstreamcli validate: {res.stdout.strip()} {res.stderr.strip()}")
    comp = ET.parse(metainfo).getroot()
    facts = {
        "id": (comp.findtext("id"), app_id),
        "launchable": (comp.findtext("launchable[@type='desktop-id']"), DESKTOP_NAME),
        "provided binary": (comp.findtext("provides/binary"), "teatable"),
        "release": (comp.find("releases/release").get("version")
                    if comp.find("releases/release") is not None else None, version),
    }
    for what, (got, want_value) in facts.items():
        if got != want_value:
            problems.append(f"metainfo: {what} is {got!r}, want {want_value!r}")
    image = comp.findtext("screenshots/screenshot/image") or ""
    if not image.startswith("https://") or not image.endswith("screenshot.png"):
        problems.append(f"metainfo: screenshot image {image!r} is not a web address of the PNG")
    return problems


def report(problems, ok_line):
    """Prints each problem, or ok_line when there is none; the checker's exit status."""
    for p in problems:
        print("FAIL:", p)
    if problems:
        return 1
    print("ok:", ok_line)
    return 0


def require(*tools):
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        raise SystemExit("missing tools: " + ", ".join(missing))
