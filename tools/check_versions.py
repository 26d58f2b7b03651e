"""Holds every artefact of a release to the one version: the project's
(CMakeLists.txt), which the changelog's top entry must name too. Reads the
version each artefact carries where its users see it:

- the Debian packages: the file name, Version, the AppStream release (and its
  date, the changelog entry's), the changelog's top entry and both man pages;
- the Windows zip: the folder it unpacks to, README.txt, and the VERSIONINFO
  of teatable.exe and teatable.scr; the installer: its name and VERSIONINFO;
- the page's tarball: the folder it unpacks to and the service worker's
  `const VERSION = "...";`;
- the release notes, when given.

    python3 -m tools.check_versions --version V [--deb DEB]... [--zip ZIP]
        [--setup SETUP] [--web TARBALL] [--notes NOTES]

Prints one line per place looked at, and FAIL lines for those that differ."""

import argparse
import email.utils
import gzip
import io
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import xml.etree.ElementTree as ET
import zipfile

from tools import architectures, pe_file, verdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHANGELOG = os.path.join(ROOT, "packaging", "debian", "changelog")
WORKER_VERSION = re.compile(r'^const VERSION = "([^"]*)";$', re.M)


def changelog_top(text):
    """(version, date as YYYY-MM-DD) of a Debian changelog's top entry."""
    head = re.match(r"teatable \(([^)]+)\) ", text)
    trailer = re.search(r"^ -- .+?>  (.+)$", text, re.M)
    if not head or not trailer:
        return None, None
    when = email.utils.parsedate_to_datetime(trailer.group(1))
    return head.group(1), when.strftime("%Y-%m-%d")


def pe_versions(name, data):
    """[(place, version)] of a PE image's VERSIONINFO: the fixed file and
    product versions (a.b.c.0) and the strings."""
    info = pe_file.version_info(pe_file.PeFile(data))
    if info is None:
        return [(f"{name}: VERSIONINFO", None)]
    fixed, strings = info
    found = []
    for field in ("file", "product"):
        ms, ls = fixed[f"{field}_version_ms"], fixed[f"{field}_version_ls"]
        four = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
        found.append((f"{name}: VERSIONINFO {field} version (fourth part 0)",
                      four[:-2] if four.endswith(".0") else four))
    for key in ("FileVersion", "ProductVersion"):
        found.append((f"{name}: VERSIONINFO {key}", strings.get(key)))
    return found


def deb_versions(deb):
    name = os.path.basename(deb)
    arch = architectures.package_architecture(deb)
    match = re.fullmatch(rf"teatable_(.+)_{re.escape(arch)}\.deb", name)
    found = [(f"{name}: file name", match.group(1) if match else None)]
    control = subprocess.run(["dpkg-deb", "-f", deb, "Version"], capture_output=True,
                             text=True, check=True).stdout.strip()
    found.append((f"{name}: Version", control))
    dates = []
    with tempfile.TemporaryDirectory(prefix="teatable-versions-") as tmp:
        subprocess.run(["dpkg-deb", "-x", deb, tmp], check=True)
        usr = os.path.join(tmp, "usr", "share")
        for metainfo in sorted(os.listdir(os.path.join(usr, "metainfo"))):
            release = ET.parse(os.path.join(usr, "metainfo", metainfo)).getroot().find(
                "releases/release")
            found.append((f"{name}: AppStream release",
                          release.get("version") if release is not None else None))
            dates.append((f"{name}: AppStream release date",
                           release.get("date") if release is not None else None))
        with gzip.open(os.path.join(usr, "doc", "teatable", "changelog.gz"), "rt",
                       encoding="utf-8") as f:
            version, date = changelog_top(f.read())
        found.append((f"{name}: changelog's top entry", version))
        dates.append((f"{name}: changelog's top entry date", date))
        for man in ("teatable.6.gz", "teatable.6x.gz"):
            with gzip.open(os.path.join(usr, "man", "man6", man), "rt", encoding="utf-8") as f:
                title = re.search(r'^\.TH \S+ \S+ "[^"]*" "teatable ([^"]+)"', f.read(), re.M)
            found.append((f"{name}: {man} title", title.group(1) if title else None))
    return found, dates


def zip_versions(path):
    name = os.path.basename(path)
    match = re.fullmatch(r"teatable-(.+)-win64\.zip", name)
    found = [(f"{name}: file name", match.group(1) if match else None)]
    with zipfile.ZipFile(path) as z:
        folders = {n.split("/", 1)[0] for n in z.namelist()}
        folder = re.fullmatch(r"teatable-(.+)-win64", folders.pop()) if len(folders) == 1 else None
        found.append((f"{name}: the folder it unpacks to", folder.group(1) if folder else None))
        for member in sorted(z.namelist()):
            base = member.rsplit("/", 1)[-1]
            if base in ("teatable.exe", "teatable.scr"):
                found += pe_versions(f"{name}: {base}", z.read(member))
            elif base == "README.txt":
                first = z.read(member).decode("utf-8").splitlines()[0]
                title = re.match(r"Tea Table (\S+) for Windows", first)
                found.append((f"{name}: README.txt", title.group(1) if title else None))
    return found


def setup_versions(path):
    name = os.path.basename(path)
    match = re.fullmatch(r"teatable-(.+)-win64-setup\.exe", name)
    with open(path, "rb") as f:
        return [(f"{name}: file name", match.group(1) if match else None)] + \
            pe_versions(name, f.read())


def web_versions(path):
    name = os.path.basename(path)
    match = re.fullmatch(r"teatable-(.+)-web\.tar\.gz", name)
    found = [(f"{name}: file name", match.group(1) if match else None)]
    with tarfile.open(path) as tar:
        tops = {m.name.split("/", 1)[0] for m in tar.getmembers()}
        top = re.fullmatch(r"teatable-(.+)-web", tops.pop()) if len(tops) == 1 else None
        found.append((f"{name}: the folder it unpacks to", top.group(1) if top else None))
        worker = next((m for m in tar.getmembers() if m.name.endswith("/sw.js")), None)
        text = tar.extractfile(worker).read().decode("utf-8") if worker else ""
        line = WORKER_VERSION.search(text)
        found.append((f"{name}: sw.js's const VERSION", line.group(1) if line else None))
    return found


def notes_versions(path):
    with io.open(path, encoding="utf-8") as f:
        first = f.readline()
    title = re.match(r"Tea Table (\S+) ", first)
    return [(f"{os.path.basename(path)}: title", title.group(1) if title else None)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--version", required=True, help="the project's version (CMakeLists.txt)")
    ap.add_argument("--deb", action="append", default=[])
    ap.add_argument("--zip")
    ap.add_argument("--setup")
    ap.add_argument("--web", help="the page's tarball")
    ap.add_argument("--notes", help="the release notes")
    args = ap.parse_args()

    with open(CHANGELOG, encoding="utf-8") as f:
        top_version, top_date = changelog_top(f.read())
    found = [("packaging/debian/changelog: top entry", top_version)]
    dates = []
    for deb in args.deb:
        more, more_dates = deb_versions(deb)
        found += more
        dates += more_dates
    if args.zip:
        found += zip_versions(args.zip)
    if args.setup:
        found += setup_versions(args.setup)
    if args.web:
        found += web_versions(args.web)
    if args.notes:
        found += notes_versions(args.notes)

    problems = []
    for place, version in found:
        print(f"{place}: {version}")
        if version != args.version:
            problems.append(f"{place} says {version!r}, the project {args.version!r}")
    for place, date in dates:
        print(f"{place}: {date}")
        if date != top_date:
            problems.append(f"{place} is {date!r}, the changelog's top entry {top_date!r}")
    return verdict.report(problems, f"all {len(found)} places say {args.version}, "
                         f"and every release date is {top_date}")


if __name__ == "__main__":
    sys.exit(main())
