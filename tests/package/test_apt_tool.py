"""tools/apt_repository.py on small packages made here (one of each
architecture teatable is built for, and one of Architecture: all): the
repository is the same bytes, signatures aside, whatever the folder, the
umask, the order of the packages and whether it is signed; its indexes and
Release are what apt reads, with SHA-256 and SHA-512 only; InRelease and
Release.gpg verify with the release's key alone; the keyring package holds
the key and the one source that names it, and refuses an address that is
not one."""

import email.utils
import gzip
import hashlib
import os
import shutil
import subprocess
import tempfile
import unittest

from tests.gnupg import GnuPGHome
from tools import apt_repository, program
from tools.architectures import ARCHITECTURES

WHEN = "1765540800"  # 2025-12-12 12:00:00 UTC
URL = "https://apt.teatable.example/debian/"


def tool(*args, env=None, umask=None):
    res = subprocess.run(["python3", "-m", "tools.apt_repository", *args], cwd=program.ROOT,
                         env=dict(env or os.environ, SOURCE_DATE_EPOCH=WHEN),
                         capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=120,
                         preexec_fn=(lambda: os.umask(umask)) if umask is not None else None)
    return res


def make_deb(folder, name, arch, version="1.0.0"):
    tree = os.path.join(folder, f"{name}-{arch}")
    os.makedirs(os.path.join(tree, "DEBIAN"))
    os.makedirs(os.path.join(tree, "usr", "share", "doc", name))
    with open(os.path.join(tree, "usr", "share", "doc", name, "copyright"), "w") as f:
        f.write("none\n")
    with open(os.path.join(tree, "DEBIAN", "control"), "w") as f:
        f.write(f"Package: {name}\nVersion: {version}\nArchitecture: {arch}\n"
                "Maintainer: teatable tests <tests@teatable.invalid>\n"
                "Homepage: https://teatable.example/\n"
                f"Description: {name} for the repository's tests\n")
    deb = os.path.join(folder, f"{name}_{version}_{arch}.deb")
    subprocess.run(["dpkg-deb", "--root-owner-group", "--build", tree, deb], check=True,
                   capture_output=True, env=dict(os.environ, SOURCE_DATE_EPOCH=WHEN))
    return deb


def files(folder):
    """{relative path: bytes} of every file under folder."""
    found = {}
    for dirpath, _dirs, names in os.walk(folder):
        for name in names:
            path = os.path.join(dirpath, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


def stanzas(text):
    return [dict(line.split(": ", 1) for line in block.splitlines() if line[:1].strip())
            for block in text.strip().split("\n\n") if block.strip()]


class AptToolTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="teatable-apt-tool-")
        cls.key = GnuPGHome(cls.tmp, "release")
        cls.other = GnuPGHome(cls.tmp, "other")
        cls.debs = [make_deb(cls.tmp, "teatable", arch) for arch in sorted(ARCHITECTURES)]
        cls.debs.append(make_deb(cls.tmp, "teatable-extra", "all"))

    @classmethod
    def tearDownClass(cls):
        cls.key.close()
        cls.other.close()
        shutil.rmtree(cls.tmp, True)

    def build(self, name, debs=None, key=None, umask=None):
        out = os.path.join(self.tmp, name, "apt")
        args = ["build", "--out", out, *(debs or self.debs)]
        if key:
            args[1:1] = ["--key", key.fingerprint]
        res = tool(*args, env=key.env if key else None, umask=umask)
        self.assertEqual(res.returncode, 0, res.stderr)
        return out

    def test_the_same_bytes_signatures_aside(self):
        first = files(self.build("first", key=self.key))
        signatures = {"dists/stable/InRelease", "dists/stable/Release.gpg"}
        self.assertLessEqual(signatures, set(first))
        # (case, repository): each the same as the first but for its signatures
        for case, folder in (
                ("another folder, umask 077, the packages in another order",
                 self.build("second/deeper", debs=self.debs[::-1], key=self.key, umask=0o077)),
                ("unsigned", self.build("unsigned"))):
            with self.subTest(case):
                again = files(folder)
                self.assertEqual({k: v for k, v in again.items() if k not in signatures},
                                 {k: v for k, v in first.items() if k not in signatures})
                for dirpath, dirs, names in os.walk(folder):
                    for name in dirs + names:
                        st = os.stat(os.path.join(dirpath, name))
                        self.assertEqual((int(st.st_mtime), st.st_mode & 0o777),
                                         (int(WHEN), 0o755 if name in dirs else 0o644), name)
        self.assertFalse(signatures & set(files(os.path.join(self.tmp, "unsigned", "apt"))))

    def test_what_apt_reads(self):
        repo = self.build("read", key=self.key)
        dist = os.path.join(repo, "dists", "stable")
        with open(os.path.join(dist, "Release"), encoding="utf-8") as f:
            release = f.read()
        head = stanzas(release.split("\nSHA256:")[0])[0]
        self.assertEqual(
            {k: head.get(k) for k in ("Suite", "Codename", "Components", "Architectures", "Date")},
            {"Suite": "stable", "Codename": "stable", "Components": "main",
             "Architectures": " ".join(sorted(ARCHITECTURES)),
             "Date": email.utils.formatdate(int(WHEN), usegmt=True).replace("GMT", "UTC")})
        self.assertNotIn("Valid-Until", head)
        sections = [line[:-1] for line in release.splitlines() if line.endswith(":")]
        self.assertEqual(sections, ["SHA256", "SHA512"])
        # Every index is listed with its size and both sums, and they hold.
        listed = {}
        for section, algorithm in (("SHA256", hashlib.sha256), ("SHA512", hashlib.sha512)):
            block = release.split(f"\n{section}:\n")[1].split("\nSHA")[0]
            for line in block.splitlines():
                digest, size, rel = line.split()
                with open(os.path.join(dist, rel), "rb") as f:
                    data = f.read()
                self.assertEqual((digest, int(size)), (algorithm(data).hexdigest(), len(data)), rel)
                listed.setdefault(rel, []).append(section)
        for arch in ARCHITECTURES:
            for name in ("Packages", "Packages.gz"):
                rel = f"main/binary-{arch}/{name}"
                self.assertEqual(listed.get(rel), ["SHA256", "SHA512"], rel)
            with self.subTest(arch):
                folder = os.path.join(dist, "main", f"binary-{arch}")
                with open(os.path.join(folder, "Packages"), "rb") as f:
                    index = f.read()
                with gzip.open(os.path.join(folder, "Packages.gz")) as f:
                    self.assertEqual(f.read(), index)
                entries = stanzas(index.decode())
                self.assertEqual([(e["Package"], e["Architecture"]) for e in entries],
                                 [("teatable", arch), ("teatable-extra", "all")])
                for entry in entries:
                    self.assertNotIn("MD5sum", entry)
                    self.assertNotIn("SHA1", entry)
                    with open(os.path.join(repo, entry["Filename"]), "rb") as f:
                        data = f.read()
                    self.assertEqual((entry["SHA256"], int(entry["Size"])),
                                     (hashlib.sha256(data).hexdigest(), len(data)))
                    self.assertTrue(entry["Filename"].startswith(
                        f"pool/main/t/{entry['Package']}/"), entry["Filename"])

    def test_the_signatures_verify_with_the_release_key_alone(self):
        dist = os.path.join(self.build("signed", key=self.key), "dists", "stable")
        release = os.path.join(dist, "Release")
        with open(os.path.join(dist, "InRelease"), encoding="utf-8") as f:
            inline = f.read()
        self.assertIn("Hash: SHA512", inline)
        with open(release, encoding="utf-8") as f:
            self.assertIn(f.read(), inline.replace("\n- ", "\n"))

        def sqv(keyring, *args):
            return subprocess.run(["sqv", "--keyring", keyring, *args], capture_output=True,
                                  timeout=120).returncode

        def gpgv(keyring, *args):
            return subprocess.run(["gpgv", "--keyring", keyring, *args], capture_output=True,
                                  timeout=120).returncode

        # (case, status: 0 when it verifies)
        for case, status, want in (
                ("sqv, Release.gpg", sqv(self.key.keyring, os.path.join(dist, "Release.gpg"),
                                         release), 0),
                ("gpgv, InRelease", gpgv(self.key.keyring, os.path.join(dist, "InRelease")), 0),
                ("sqv, another key", sqv(self.other.keyring, os.path.join(dist, "Release.gpg"),
                                         release), 1),
                ("gpgv, another key", gpgv(self.other.keyring,
                                           os.path.join(dist, "InRelease")), 1)):
            with self.subTest(case):
                self.assertEqual(bool(status), bool(want), case)

    def test_the_keyring_package(self):
        like = self.debs[0]
        made = []
        for name in ("one", "two"):
            res = tool("keyring", "--key", self.key.fingerprint, "--url", URL.rstrip("/"),
                       "--like", like, "--out", os.path.join(self.tmp, "keyring-" + name),
                       env=self.key.env, umask=0o077 if name == "two" else 0o022)
            self.assertEqual(res.returncode, 0, res.stderr)
            made.append(res.stdout.strip())
        with open(made[0], "rb") as a, open(made[1], "rb") as b:
            self.assertEqual(a.read(), b.read(), "two builds differ")
        deb = made[0]
        self.assertEqual(os.path.basename(deb), f"{apt_repository.KEYRING_PACKAGE}_1.0.0_all.deb")
        tree = os.path.join(self.tmp, "keyring-tree")
        subprocess.run(["dpkg-deb", "-R", deb, tree], check=True)
        with open(os.path.join(tree, apt_repository.SOURCES_PATH.lstrip("/"))) as f:
            self.assertEqual(stanzas(f.read()), [{
                "Types": "deb", "URIs": URL, "Suites": "stable", "Components": "main",
                "Signed-By": apt_repository.KEYRING_PATH}])
        with open(os.path.join(tree, apt_repository.KEYRING_PATH.lstrip("/")), "rb") as f, \
                open(self.key.keyring, "rb") as g:
            self.assertEqual(f.read(), g.read())
        with open(os.path.join(tree, "DEBIAN", "conffiles")) as f:
            self.assertEqual(f.read(), apt_repository.SOURCES_PATH + "\n")
        with open(os.path.join(tree, "DEBIAN", "control")) as f:
            control = stanzas(f.read())[0]
        self.assertEqual((control["Version"], control["Architecture"], control["Homepage"]),
                         ("1.0.0", "all", "https://teatable.example/"))
        for folder, _dirs, names in os.walk(tree):
            self.assertFalse("trusted.gpg.d" in folder, folder)
        listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True,
                                 check=True).stdout
        self.assertNotIn("trusted.gpg", listing)
        self.assertTrue(all(" root/root " in line for line in listing.splitlines()), listing)

    def test_an_address_apt_cannot_use_is_refused(self):
        for url in ("", "ftp://apt.teatable.example/", "apt.teatable.example",
                    "https://apt.teatable.example/ debian",
                    "https://apt.teatable.example/\nSigned-By: /etc/passwd",
                    "https://apt.teatable.example/#x"):
            with self.subTest(url=url):
                res = tool("url", url)
                self.assertNotEqual(res.returncode, 0, res.stdout)
                self.assertIn("apt_repository:", res.stderr)
                res = tool("keyring", "--key", self.key.fingerprint, "--url", url, "--like",
                           self.debs[0], "--out", os.path.join(self.tmp, "refused"),
                           env=self.key.env)
                self.assertNotEqual(res.returncode, 0, res.stdout)
                self.assertFalse(os.path.exists(os.path.join(self.tmp, "refused")))
        res = tool("url", URL)
        self.assertEqual((res.returncode, res.stdout.strip()), (0, URL), res.stderr)


if __name__ == "__main__":
    unittest.main()
