"""What an installed teatable tree must hold, and the checks that say so.

Used on a `cmake --install` staging tree and on the contents of the .deb alike:
check_tree() returns a list of problems, empty when the tree is right.
"""

import gzip
import os
import re
import stat
import struct
import subprocess
import xml.etree.ElementTree as ET

# The architectures and the checkers' verdicts are the toolkit's, shared with
# the release (tools/check_versions.py); named here for the checks that use them.
from tools.architectures import (ARCHITECTURES, emulator,  # noqa: F401
                                 machine_architecture, package_architecture)
from tools.verdict import report, require  # noqa: F401
from tools.catalogue import languages, translations

XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"

ICON_SIZES = (16, 24, 32, 48, 64, 72, 128, 256)
DESKTOP_NAME = "teatable.desktop"

# Rendered man page: what a reader must find in it.
MAN_MUST_SAY = ("Enter", "Esc", "Left", "Up", "5 pixels", "-display", "EXIT STATUS", "status 0",
                "GLUT", "SEE ALSO teatable(6x)", "man 6x teatable")

# The screen-saver hack, where XScreenSaver runs hacks (and mate-screensaver
# accepts them), its description for XScreenSaver's settings, its theme entry
# for mate-screensaver and its man page.
HACK = "libexec/xscreensaver/teatable"
HACK_CONFIG = "share/xscreensaver/config/teatable.xml"
HACK_THEME = "share/applications/screensavers/teatable.desktop"
HACK_MAN = "share/man/man6/teatable.6x.gz"
HACK_MAN_MUST_SAY = ("--root", "--window-id", "XSCREENSAVER_WINDOW", "SIGTERM", "EXIT STATUS",
                     'GL: "Tea Table" teatable --root', "programs:", "~/.xscreensaver",
                     "list it by themselves", "xfce4-screensaver", "Xfce", "--delay usecs",
                     "--speed degrees", "--fps", "--window", "--install", "--visual", "--mono",
                     "--pair", "SEE ALSO teatable(6)", "After the package is removed")

# What a man page in another language must show, as its catalogue translates
# it: the title's manual name and section headings (short lines, which no
# hyphenation splits), by page section.
MAN_TRANSLATED_MUST_SAY = {
    "6": ("Games", "KEYS", "EXIT STATUS", "SEE ALSO"),
    "6x": ("XScreenSaver manual", "OPTIONS", "LISTING IT IN XSCREENSAVER", "SEE ALSO"),
}


def man_page(lang, section):
    """A man page's path under the prefix: English, or lang's translation."""
    name = "teatable.6.gz" if section == "6" else "teatable.6x.gz"
    return f"share/man/{lang + '/' if lang else ''}man6/{name}"


# The controls of the XScreenSaver description: (element, id, attributes).
HACK_CONTROLS = (
    ("number", "delay", {"type": "slider", "arg": "--delay %", "_label": "Frame rate",
                         "_low-label": "Low", "_high-label": "High", "low": "10000",
                         "high": "100000", "default": "25000", "convert": "invert"}),
    ("number", "speed", {"type": "slider", "arg": "--speed %", "_label": "Speed",
                         "_low-label": "Slow", "_high-label": "Fast", "low": "0.5",
                         "high": "10.0", "default": "3.0"}),
    ("boolean", "showfps", {"_label": "Show frame rate", "arg-set": "--fps"}),
)


def expected_files(bindir, app_id):
    """{path relative to the prefix: mode} of every file the install makes."""
    files = {
        f"{bindir}/teatable": 0o755,
        f"share/applications/{DESKTOP_NAME}": 0o644,
        f"share/metainfo/{app_id}.metainfo.xml": 0o644,
        man_page(None, "6"): 0o644,
        "share/doc/teatable/changelog.gz": 0o644,
        "share/doc/teatable/copyright": 0o644,
        HACK: 0o755,
        HACK_CONFIG: 0o644,
        HACK_THEME: 0o644,
        HACK_MAN: 0o644,
    }
    for n in ICON_SIZES:
        files[f"share/icons/hicolor/{n}x{n}/apps/teatable.png"] = 0o644
    for lang in languages():
        files[f"share/locale/{lang}/LC_MESSAGES/teatable.mo"] = 0o644
        files[man_page(lang, "6")] = 0o644
        files[man_page(lang, "6x")] = 0o644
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


def man_problems(man, section, version, must_say, lang=None):
    """A man page's problems; lang: a translation's language, rendered as
    UTF-8 (as lintian renders every page), the English in ASCII."""
    name = os.path.join(lang, os.path.basename(man)) if lang else os.path.basename(man)
    problems = gzip_problems(man)
    with gzip.open(man, "rt", encoding="utf-8") as f:
        source = f.read()
    if not re.search(rf'^\.TH TEATABLE {section} ', source, re.M):
        problems.append(f"{name}: no '.TH TEATABLE {section}' title line")
    if version not in source:
        problems.append(f"{name}: does not name version {version}")
    left = sorted(set(re.findall(r"@\w+@", source)))
    if left:
        problems.append(f"{name}: placeholders left unfilled: {left}")
    argv = ["man", "--warnings", "-l", man]
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C")
    if lang:
        argv[2:2] = ["-E", "UTF-8"]
        env["LC_ALL"] = "C.UTF-8"
    res = run(argv, env=env)
    if res.returncode != 0 or res.stderr.strip():
        problems.append(f"{name}: man -l failed or warned: {res.stderr.strip()}")
    text = " ".join(re.sub(r".\x08", "", res.stdout).split())
    for phrase in must_say:
        if " ".join(phrase.split()) not in text:
            problems.append(f"{name}: rendered text lacks {phrase!r}")
    return problems


def hack_problems(path, prefix):
    """The hack, its XScreenSaver description and its mate-screensaver theme."""
    problems = []
    with open(path(HACK), "rb") as f:
        if f.read(4) != b"\x7fELF":
            problems.append("the hack is not an ELF executable")
    hack_path = "/" + os.path.join(prefix.strip("/"), HACK)

    # XScreenSaver reads NAME.xml for the command NAME: the file, the
    # screensaver's name and the command's name agree.
    saver = ET.parse(path(HACK_CONFIG)).getroot()
    facts = {
        "element": (saver.tag, "screensaver"),
        "name": (saver.get("name"), os.path.basename(HACK)),
        "label": (saver.get("_label"), "Tea Table"),
        "gl": (saver.get("gl"), "yes"),
        "command": (saver.find("command").get("arg")
                    if saver.find("command") is not None else None, "--root"),
    }
    for what, (got, want) in facts.items():
        if got != want:
            problems.append(f"{HACK_CONFIG}: {what} is {got!r}, want {want!r}")
    controls = [(c.tag, c.get("id"), {k: v for k, v in c.attrib.items() if k != "id"})
                for c in saver if c.tag in ("number", "boolean", "select", "string", "file")]
    if controls != list(HACK_CONTROLS):
        problems.append(f"{HACK_CONFIG}: controls {controls}, want {list(HACK_CONTROLS)}")
    description = " ".join((saver.findtext("_description") or "").split())
    for phrase in ("teapot", "Enter", "any key or mouse move ends it"):
        if phrase not in description:
            problems.append(f"{HACK_CONFIG}: the description lacks {phrase!r}")

    # mate-screensaver's theme: valid (a hint for the reserved category
    # Screensaver aside), naming the hack by its absolute path.
    theme = path(HACK_THEME)
    res = run(["desktop-file-validate", theme])
    complaints = [line for line in res.stdout.splitlines() if ": hint: " not in line]
    if res.returncode != 0 or complaints:
        problems.append(f"desktop-file-validate {HACK_THEME}: {complaints} {res.stderr.strip()}")
    entry = desktop_entry(theme)
    want = {"Type": "Application", "Name": "Tea Table", "Exec": hack_path,
            "TryExec": hack_path, "Icon": "teatable"}
    for key, value in want.items():
        if entry.get(key) != value:
            problems.append(f"{HACK_THEME}: {key}={entry.get(key)}, want {value}")
    if "Screensaver" not in entry.get("Categories", "").split(";"):
        problems.append(f"{HACK_THEME}: Categories={entry.get('Categories')} lack Screensaver")
    shown_in = entry.get("OnlyShowIn", "").split(";")
    if "MATE" not in shown_in or "XFCE" not in shown_in:
        problems.append(f"{HACK_THEME}: OnlyShowIn={entry.get('OnlyShowIn')} lacks MATE or XFCE")
    return problems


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

    # Man pages: section 6 (6x for the hack, as XScreenSaver's are), gzip
    # -9n, render without warnings and say what they must.
    problems += man_problems(path(man_page(None, "6")), "6", version, MAN_MUST_SAY)
    problems += man_problems(path(HACK_MAN), "6x", version, HACK_MAN_MUST_SAY)
    # And in each language of po/LINGUAS, in its words.
    for lang in languages():
        catalogue = translations(lang)
        for section, english in MAN_TRANSLATED_MUST_SAY.items():
            must_say = [catalogue.gettext(phrase) for phrase in english]
            problems += man_problems(path(man_page(lang, section)), section, version, must_say,
                                     lang)

    problems += hack_problems(path, prefix)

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
    problems += translation_problems(desktop, path(HACK_THEME), comp)
    return problems


def translation_problems(menu_entry, theme, metainfo):
    """Each language of po/LINGUAS in the desktop entries (every text of
    them but the name) and the AppStream metadata (the summary, each
    paragraph and item of the description, the caption), translated: not
    the English text."""
    problems = []
    for path, keys in ((menu_entry, ("GenericName", "Comment", "Keywords")),
                       (theme, ("Comment", "Keywords"))):
        entry = desktop_entry(path)
        for lang in languages():
            for key in keys:
                if entry.get(f"{key}[{lang}]", entry.get(key)) == entry.get(key):
                    problems.append(f"{os.path.basename(path)}: no {key}[{lang}]")
    def text(element):
        return " ".join((element.text or "").split())

    def with_translations(parent, tags):
        """(English text, {language: its translation}) of parent's children of
        tags: msgfmt puts the translations right after the English text."""
        found = []
        for child in parent if parent is not None else []:
            if child.tag not in tags:
                continue
            if child.get(XML_LANG) is None:
                found.append((text(child), {}))
            elif found:
                found[-1][1][child.get(XML_LANG)] = text(child)
        return found

    description = metainfo.find("description")
    texts = [*with_translations(metainfo, ("summary",)),
             *with_translations(description, ("p",)),
             *(pair for ul in (description.findall("ul") if description is not None else [])
               for pair in with_translations(ul, ("li",))),
             *with_translations(metainfo.find("screenshots/screenshot"), ("caption",))]
    for english, translated in texts:
        for lang in languages():
            if translated.get(lang, english) == english:
                problems.append(f"metainfo: {english[:40]!r}... has no {lang} translation")
    return problems
