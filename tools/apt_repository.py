"""teatable's APT repository and the package that adds it to a machine.

    python3 -m tools.apt_repository keyring --key KEY --url URL --like DEB --out FOLDER
    python3 -m tools.apt_repository build [--key KEY] --out FOLDER DEB...
    python3 -m tools.apt_repository url URL

`keyring` makes FOLDER/teatable-archive-keyring_<version>_all.deb: the public
key KEY (of the caller's GnuPG home) as /usr/share/keyrings/KEYRING_NAME, and
the repository at URL as a deb822 source, /etc/apt/sources.list.d/teatable.sources,
whose Signed-By names that keyring alone (never apt-key, never trusted.gpg.d).
Its version, maintainer and home page are those of DEB, a teatable package of
the same release.

`build` makes FOLDER (removed first) a repository of the DEBs: the suite
stable, the component main, one Packages index (and Packages.gz) for each
architecture teatable is built for (tools/architectures.tsv), the packages
of Architecture: all in each, and dists/stable/Release with SHA-256 and
SHA-512 sums only, dated SOURCE_DATE_EPOCH; signed by KEY, when given, as
InRelease and Release.gpg (SHA-512). The indexes come from dpkg-scanpackages
(sorted, whatever order the file system lists the pool in) and Release from
apt-ftparchive: the same packages and date give the same bytes, the
signatures aside. No Valid-Until: a release's repository stays valid until
the next one replaces it, and a rebuild of an old release stays the same.

`url` checks that URL is an address the sources file can hold (http:// or
https://, nothing apt would read as another field), so that a release stops
before it builds anything.
"""

import argparse
import email.utils
import gzip
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

from tools.architectures import ARCHITECTURES

KEYRING_PACKAGE = "teatable-archive-keyring"
KEYRING_NAME = "teatable-archive-keyring.gpg"
KEYRING_PATH = "/usr/share/keyrings/" + KEYRING_NAME
SOURCES_PATH = "/etc/apt/sources.list.d/teatable.sources"
SUITE = "stable"
COMPONENT = "main"
ORIGIN = "teatable"
DEBIAN = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "packaging",
                      "debian")
# An address apt can fetch from, that a deb822 field can hold as it is.
URL_PATTERN = re.compile(r"https?://[^\s#]+")


class RepositoryError(Exception):
    pass


def run(argv, **kw):
    res = subprocess.run(argv, capture_output=True, stdin=subprocess.DEVNULL, **kw)
    if res.returncode != 0:
        err = res.stderr.decode(errors="replace") if isinstance(res.stderr, bytes) else res.stderr
        raise RepositoryError(f"{argv[0]} failed ({res.returncode}): {err.strip()}")
    return res.stdout


def source_date_epoch():
    when = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not when.isdigit():
        raise RepositoryError("SOURCE_DATE_EPOCH must give the release's time")
    return int(when)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data, mode=0o644, when=None):
    os.makedirs(os.path.dirname(path), mode=0o755, exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))
    os.chmod(path, mode)
    if when is not None:
        os.utime(path, (when, when))


def check_url(url):
    if not URL_PATTERN.fullmatch(url or ""):
        raise RepositoryError(f"not an http:// or https:// address apt can use: {url!r}")
    return url if url.endswith("/") else url + "/"


def sources_entry(url):
    """The deb822 source of the repository at url, signed by the keyring alone."""
    return (f"Types: deb\nURIs: {check_url(url)}\nSuites: {SUITE}\nComponents: {COMPONENT}\n"
            f"Signed-By: {KEYRING_PATH}\n")


def deb_fields(deb, *names):
    out = run(["dpkg-deb", "-f", deb], text=True)
    fields = dict(line.split(": ", 1) for line in out.splitlines() if line[:1].strip())
    missing = [n for n in names if n not in fields]
    if missing:
        raise RepositoryError(f"{deb} has no {', '.join(missing)}")
    return fields


def public_key(key):
    """KEY's public key, exported from the caller's GnuPG home (binary, minimal)."""
    data = run(["gpg", "--batch", "--export", "--export-options", "export-minimal", "--", key])
    if not data:
        raise RepositoryError(f"no public key {key} in the GnuPG home")
    return data


def build_keyring_package(key, url, like, out):
    """Makes out/teatable-archive-keyring_<version>_all.deb; returns its path."""
    when = source_date_epoch()
    fields = deb_fields(like, "Version", "Maintainer", "Homepage")
    version = fields["Version"]
    sources = sources_entry(url)
    keyring = public_key(key)
    with tempfile.TemporaryDirectory(prefix="teatable-keyring-") as tmp:
        tree = os.path.join(tmp, "deb")
        doc = f"usr/share/doc/{KEYRING_PACKAGE}"
        files = {
            KEYRING_PATH.lstrip("/"): keyring,
            SOURCES_PATH.lstrip("/"): sources,
            f"{doc}/copyright": read(os.path.join(DEBIAN, "copyright")),
            f"{doc}/changelog.gz": gzip.compress(read(os.path.join(DEBIAN, "changelog")),
                                                 compresslevel=9, mtime=0),
            # The sources file is what the package is for.
            f"usr/share/lintian/overrides/{KEYRING_PACKAGE}":
                f"{KEYRING_PACKAGE}: package-installs-apt-sources [{SOURCES_PATH.lstrip('/')}]\n",
        }
        files = {rel: d if isinstance(d, bytes) else d.encode() for rel, d in files.items()}
        for rel, data in files.items():
            write(os.path.join(tree, rel), data, when=when)
        # Each file rounded up to a KiB, and a KiB for each folder, as dpkg-gencontrol reckons.
        size = sum((len(data) + 1023) // 1024 for data in files.values())
        folders = {os.path.dirname(rel) for rel in files}
        for rel in list(folders):
            while rel:
                folders.add(rel)
                rel = os.path.dirname(rel)
        size += len(folders)
        control = (
            f"Package: {KEYRING_PACKAGE}\nSource: teatable\nVersion: {version}\n"
            f"Architecture: all\nMaintainer: {fields['Maintainer']}\n"
            f"Installed-Size: {size}\nSection: misc\nPriority: optional\nMulti-Arch: foreign\n"
            f"Homepage: {fields['Homepage']}\n"
            "Description: OpenPGP key and APT source of teatable's repository\n"
            " Adds teatable's APT repository to the machine, so that apt installs\n"
            " teatable and brings each new release with the system's own updates:\n"
            " the repository's address, in\n"
            f" {SOURCES_PATH},\n"
            " and the public key that signs it, in\n"
            f" {KEYRING_PATH},\n"
            " which apt trusts for that repository alone.\n"
            " .\n"
            " Purging the package removes the repository again.\n")
        md5sums = "".join(f"{hashlib.md5(data).hexdigest()}  {rel}\n"
                          for rel, data in sorted(files.items()) if not rel.startswith("etc/"))
        write(os.path.join(tree, "DEBIAN", "control"), control, when=when)
        write(os.path.join(tree, "DEBIAN", "conffiles"), SOURCES_PATH + "\n", when=when)
        write(os.path.join(tree, "DEBIAN", "md5sums"), md5sums, when=when)
        # Whatever the umask: every folder 0755, the tree's own too.
        os.chmod(tree, 0o755)
        for dirpath, dirs, _names in os.walk(tree):
            for d in dirs:
                os.chmod(os.path.join(dirpath, d), 0o755)
        os.makedirs(out, exist_ok=True)
        deb = os.path.join(out, f"{KEYRING_PACKAGE}_{version}_all.deb")
        run(["dpkg-deb", "--root-owner-group", "-Zgzip", "-z9", "--build", tree, deb])
    return deb


def scan_packages(pool_root, arch):
    """The Packages index of arch (its packages and those of all), sorted by dpkg."""
    return run(["dpkg-scanpackages", "--arch", arch, "--hash", "sha256", "--multiversion",
                "pool", "/dev/null"], cwd=pool_root)


def release_file(dist, when):
    """dists/SUITE/Release, by apt-ftparchive, dated when."""
    date = email.utils.formatdate(when, usegmt=True).replace("GMT", "UTC")
    options = {
        "Origin": ORIGIN, "Label": ORIGIN, "Suite": SUITE, "Codename": SUITE,
        "Architectures": " ".join(sorted(ARCHITECTURES)), "Components": COMPONENT,
        "Description": "teatable's releases", "Date": date,
        "MD5": "false", "SHA1": "false", "SHA256": "true", "SHA512": "true",
    }
    argv = ["apt-ftparchive"]
    for name, value in options.items():
        argv += ["-o", f"APT::FTPArchive::Release::{name}={value}"]
    return run([*argv, "release", "."], cwd=dist)


def sign_release(dist, key):
    release = os.path.join(dist, "Release")
    gpg = ["gpg", "--batch", "--yes", "--local-user", key, "--digest-algo", "SHA512"]
    run([*gpg, "--clearsign", "--output", os.path.join(dist, "InRelease"), release])
    run([*gpg, "--armor", "--detach-sign", "--output", os.path.join(dist, "Release.gpg"),
         release])


def build_repository(debs, out, key=None):
    when = source_date_epoch()
    if os.path.exists(out):
        shutil.rmtree(out)
    for deb in debs:
        name = deb_fields(deb, "Package")["Package"]
        folder = os.path.join(out, "pool", COMPONENT, name[0], name)
        os.makedirs(folder, exist_ok=True)
        shutil.copyfile(deb, os.path.join(folder, os.path.basename(deb)))
    dist = os.path.join(out, "dists", SUITE)
    for arch in sorted(ARCHITECTURES):
        index = scan_packages(out, arch)
        folder = os.path.join(dist, COMPONENT, f"binary-{arch}")
        write(os.path.join(folder, "Packages"), index)
        write(os.path.join(folder, "Packages.gz"), gzip.compress(index, 9, mtime=0))
    release = release_file(dist, when)
    write(os.path.join(dist, "Release"), release)
    if key:
        sign_release(dist, key)
    # Readable by the web server that publishes it, whatever the umask; dated
    # as the release.
    os.chmod(out, 0o755)
    for dirpath, dirs, names in os.walk(out):
        for name in dirs + names:
            path = os.path.join(dirpath, name)
            os.chmod(path, 0o755 if name in dirs else 0o644)
            os.utime(path, (when, when))


def main(argv):
    ap = argparse.ArgumentParser(prog="python3 -m tools.apt_repository")
    sub = ap.add_subparsers(dest="command", required=True)
    k = sub.add_parser("keyring", help="the package that adds the repository")
    k.add_argument("--key", required=True, help="the signing key, in the caller's GnuPG home")
    k.add_argument("--url", required=True, help="where the repository is published")
    k.add_argument("--like", required=True, help="a teatable .deb of the same release")
    k.add_argument("--out", required=True)
    b = sub.add_parser("build", help="the repository of the given packages")
    b.add_argument("--key", help="the signing key, in the caller's GnuPG home")
    b.add_argument("--out", required=True)
    b.add_argument("debs", nargs="+")
    u = sub.add_parser("url", help="check the repository's address")
    u.add_argument("url")
    args = ap.parse_args(argv)
    try:
        if args.command == "keyring":
            print(build_keyring_package(args.key, args.url, args.like, args.out))
        elif args.command == "url":
            print(check_url(args.url))
        else:
            build_repository(args.debs, args.out, args.key)
            print(args.out)
    except RepositoryError as err:
        sys.exit(f"apt_repository: {err}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
