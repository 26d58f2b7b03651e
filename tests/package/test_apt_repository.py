"""The release's APT repository (tools/apt_repository.py) as a user meets it,
on a fresh Debian 12 and a fresh Debian 13 root (mmdebstrap, minbase, from
this machine's Debian archive), the repository served over loopback HTTP:

- the keyring package installed from its file, then `apt-get update` and
  `apt-get install teatable`;
- a release of a higher version (a throwaway commit in a clone of this
  checkout, packed by scripts/package) published at the same address:
  `apt-get update && apt-get upgrade` installs it, and the program, the menu
  entry and the screen-saver hack work, the hack's help and errors in each
  language of the catalogue (LANGUAGE);
- one table of refusals, each published over it at the same address, each
  leaving the installed version in place with apt's own error: a release
  not signed, signed by another key, a Packages index or a package changed
  after signing, the keyring removed; and a lower version, which is never
  installed over the higher one. The last row publishes the same release
  untouched, which apt takes: the refusals refused what it would take;
- purging the keyring package takes the repository away again.

The keys are throwaway ones, made here; the roots are removed at the end."""

import functools
import gettext
import gzip
import http.server
import os
import re
import shutil
import subprocess
import tempfile
import threading
import unittest

from tests.gnupg import GnuPGHome
from tests.package import check_deb_run, layout
from tools import apt_repository, program
from tools.architectures import machine_architecture
from tools.catalogue import languages
from tools.program import setting

APT_TIMEOUT = 900  # generous: downloads from the Debian archive; only catches a hang
ROOT_PATH = "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
# A user's, as Debian's /etc/profile sets it: the menu starts the program from there.
USER_PATH = "PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games"


def run(argv, timeout=APT_TIMEOUT, **kw):
    return subprocess.run(argv, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                          timeout=timeout, **kw)


def checked(argv, **kw):
    res = run(argv, **kw)
    if res.returncode != 0:
        raise AssertionError(f"{' '.join(argv)}: exit {res.returncode}\n{res.stdout}{res.stderr}")
    return res.stdout


def debian_mirror():
    """The Debian archive this machine's apt uses (where its freeglut comes from)."""
    uri = run(["apt-get", "download", "--print-uris", "libglut-dev"]).stdout.split("'")
    if len(uri) < 2 or "/pool/" not in uri[1]:
        raise unittest.SkipTest("apt knows no Debian archive here (run apt-get update)")
    return uri[1].split("/pool/")[0]


def commit_time(checkout):
    return checked(["git", "-C", checkout, "log", "-1", "--format=%ct"]).strip()


def deb_version(deb):
    return checked(["dpkg-deb", "-f", deb, "Version"]).strip()


class Published(http.server.SimpleHTTPRequestHandler):
    """Serves the folder the server publishes now, in full each time (no
    If-Modified-Since: a release published again, dated before the one apt
    has, must reach apt, which is what refuses it)."""

    def __init__(self, request, address, server):
        super().__init__(request, address, server, directory=server.published)

    def send_head(self):
        del self.headers["If-Modified-Since"]
        return super().send_head()

    def log_message(self, *args):
        pass


class Releases:
    """The releases the test publishes, made once a process: v1, the
    package under test; v2 and v3, a throwaway clone's next two commits,
    each with the version one higher; each with its keyring package for
    url, signed by key."""

    def __init__(self, tmp, key, url):
        self.tmp, self.key, self.url = tmp, key, url
        self.v1 = setting("TEATABLE_DEB")
        self.dates = {self.v1: commit_time(program.ROOT)}
        self.version1 = deb_version(self.v1)
        clone = os.path.join(tmp, "clone")
        checked(["git", "clone", "-q", program.ROOT, clone])
        self.v2 = self._next_release(clone, 1)
        self.v3 = self._next_release(clone, 2)
        self.version2, self.version3 = deb_version(self.v2), deb_version(self.v3)

    def _next_release(self, clone, step):
        major, minor, patch = self.version1.split(".")
        version = f"{major}.{minor}.{int(patch) + step}"
        cmake = os.path.join(clone, "CMakeLists.txt")
        with open(cmake, encoding="utf-8") as f:
            text = f.read()
        with open(cmake, "w", encoding="utf-8") as f:
            f.write(re.sub(r"(\bVERSION )\d+\.\d+\.\d+", rf"\g<1>{version}", text, count=1))
        changelog = os.path.join(clone, "packaging", "debian", "changelog")
        with open(changelog, encoding="utf-8") as f:
            text = f.read()
        trailer = re.search(r"^ -- .*$", text, re.M).group(0)
        with open(changelog, "w", encoding="utf-8") as f:
            f.write(f"teatable ({version}) unstable; urgency=medium\n\n"
                    f"  * A throwaway release of the APT repository's test.\n\n{trailer}\n\n{text}")
        who = ["-c", "user.name=teatable tests", "-c", "user.email=tests@teatable.invalid"]
        checked(["git", "-C", clone, *who, "commit", "-q", "-a", "-m", f"Release {version}"])
        res = run([os.path.join(clone, "scripts", "package")], cwd=clone,
                  env=dict(os.environ, TEATABLE_PACKAGE_BUILD=os.path.join(self.tmp, "build")))
        if res.returncode != 0:
            raise AssertionError(f"scripts/package of {version}: {res.stderr[-3000:]}")
        made = res.stdout.strip()
        deb = os.path.join(self.tmp, f"v{step + 1}", os.path.basename(made))
        os.makedirs(os.path.dirname(deb))
        shutil.copyfile(made, deb)
        self.dates[deb] = commit_time(clone)
        return deb

    def repository(self, name, deb, key="release", change=None):
        """A repository of deb and its keyring package, signed by key (a
        GnuPGHome, "release" for the release's, None for none), in a folder
        of its own, dated as deb's release; change(folder), if given, alters
        it after signing."""
        folder = os.path.join(self.tmp, "repositories", name)
        if os.path.isdir(folder):
            return folder
        key = self.key if key == "release" else key
        env = dict(os.environ, SOURCE_DATE_EPOCH=self.dates[deb])
        argv = ["python3", "-m", "tools.apt_repository", "build", "--out", folder]
        if key is not None:
            argv += ["--key", key.fingerprint]
            env["GNUPGHOME"] = key.home
        checked([*argv, deb, self.keyring(deb)], cwd=program.ROOT, env=env)
        if change:
            change(folder)
        return folder

    @functools.lru_cache(maxsize=None)
    def keyring(self, deb):
        out = os.path.join(self.tmp, "keyring-" + os.path.basename(deb))
        return checked(["python3", "-m", "tools.apt_repository", "keyring", "--key",
                        self.key.fingerprint, "--url", self.url, "--like", deb, "--out", out],
                       cwd=program.ROOT,
                       env=dict(self.key.env, SOURCE_DATE_EPOCH=self.dates[deb])).strip()


class FreshRoot:
    """A fresh Debian root of suite, made by mmdebstrap; apt and dpkg in it
    run with a clean environment."""

    def __init__(self, tmp, suite):
        self.path = os.path.join(tmp, suite)
        checked(["mmdebstrap", "--variant=minbase", "--mode=root", "--quiet",
                 "--dpkgopt=force-unsafe-io", "--skip=cleanup/apt/lists", suite, self.path,
                 debian_mirror()])
        # The program and Mesa read /proc, as on any machine.
        checked(["mount", "-t", "proc", "proc", os.path.join(self.path, "proc")])

    def run(self, *argv):
        """(status, output) of argv in the root."""
        res = run(["chroot", self.path, "env", "-i", ROOT_PATH, "LANG=C.UTF-8",
                   "DEBIAN_FRONTEND=noninteractive", *argv])
        return res.returncode, res.stdout + res.stderr

    def apt(self, *args):
        return self.run("apt-get", "-q", "-y", *args)

    def version(self, package="teatable"):
        status, out = self.run("dpkg-query", "-W", "-f", "${Version}", package)
        return out.strip() if status == 0 else None

    def close(self):
        proc = os.path.join(self.path, "proc")
        if os.path.ismount(proc):
            subprocess.run(["umount", proc], check=False)
        if not any(os.path.ismount(os.path.join(self.path, d)) for d in ("proc", "sys", "dev")):
            shutil.rmtree(self.path, ignore_errors=True)


# Debian's releases, oldest first: a package is built for the release it is
# built on and those after it (releases are built on Debian 12 for both).
SUITES = ("bookworm", "trixie")


def machine_suite():
    """The codename of the Debian release this machine runs, or None."""
    try:
        with open("/etc/os-release", encoding="utf-8") as f:
            fields = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    except OSError:
        return None
    return fields.get("VERSION_CODENAME", "").strip('"') or None


class AptRepositoryTest:
    """Mixed into one unittest class for each suite (SUITE)."""

    SUITE = None

    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest("needs root (mmdebstrap, chroot)")
        built_on = machine_suite()
        if built_on in SUITES and SUITES.index(built_on) > SUITES.index(self.SUITE):
            # Its Depends are the newer release's: Debian 13's freeglut
            # package keeps Debian 12's name and version constraint while its
            # library's name changed, so apt would install what cannot run.
            # (No apostrophe in the reason: unittest would quote it with ",
            # which CTest's skip pattern does not take.)
            self.skipTest(f"the package is built on Debian {built_on}, for {built_on} "
                          f"and later, not {self.SUITE} (releases are built on the oldest)")
        layout.require("mmdebstrap", "apt-ftparchive", "dpkg-scanpackages", "gpg", "git",
                       "desktop-file-validate", "Xvfb", "openbox", "xdotool", "import")
        self.tmp = tempfile.mkdtemp(prefix=f"teatable-apt-{self.SUITE}-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Published)
        self.server.published = self.tmp
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.addCleanup(self.server.server_close)
        self.addCleanup(self.server.shutdown)
        self.url = f"http://127.0.0.1:{self.server.server_port}/teatable/"
        self.key = GnuPGHome(self.tmp, "release")
        self.addCleanup(self.key.close)
        self.other = GnuPGHome(self.tmp, "other")
        self.addCleanup(self.other.close)
        self.releases = Releases(self.tmp, self.key, self.url)
        self.root = FreshRoot(self.tmp, self.SUITE)
        self.addCleanup(self.root.close)

    def publish(self, folder):
        """Publishes folder at the repository's address."""
        self.server.published = os.path.dirname(folder)
        link = os.path.join(self.server.published, "teatable")
        if os.path.islink(link):
            os.remove(link)
        os.symlink(os.path.basename(folder), link)

    def assert_works(self, version):
        """The installed program draws and ends on Esc, the hack draws in its
        window, and the menu entry and the saver's theme are valid and name
        what is installed."""
        root = self.root.path
        self.assertEqual(self.root.version(), version)
        desktop = os.path.join(root, "usr/share/applications", layout.DESKTOP_NAME)
        res = run(["desktop-file-validate", desktop])
        self.assertEqual((res.returncode, res.stdout.strip()), (0, ""), desktop)
        entry = layout.desktop_entry(desktop)
        command = entry["Exec"].split()[0]
        status, where = self.root.run("env", USER_PATH, "sh", "-c", f"command -v {command}")
        self.assertEqual((status, where.strip()), (0, "/usr/games/teatable"))
        self.assertEqual(layout.hack_problems(lambda rel: os.path.join(root, "usr", rel), "/usr"),
                         [])
        with gzip.open(os.path.join(root, "usr/share/doc/teatable/changelog.gz"), "rt") as f:
            self.assertTrue(f.readline().startswith(f"teatable ({version}) "))
        self.assert_speaks_each_language()
        prefix = ["chroot", root]
        self.assertEqual(check_deb_run.run_checks("/usr/games/teatable", prefix, self.tmp), [])
        self.assertEqual(check_deb_run.run_hack("/usr/" + layout.HACK, prefix, self.tmp), [])

    # A locale for each language, as a user's system has them (Debian 13's C
    # library takes C.UTF-8 for C, where gettext ignores LANGUAGE).
    LOCALES = {"de": "de_DE.UTF-8", "es": "es_ES.UTF-8", "fr": "fr_FR.UTF-8"}

    def assert_speaks_each_language(self):
        """The installed hack's help and errors in each language of the
        catalogue, as its installed .mo has them, whole: chosen by the
        locale (LANG), and by LANGUAGE over an English locale; English
        without either."""
        root = self.root
        self.assertEqual(set(self.LOCALES), set(languages()))
        status, out = root.apt("install", "--no-install-recommends", "locales")
        self.assertEqual(status, 0, out)
        with open(os.path.join(root.path, "etc/locale.gen"), "a") as f:
            f.writelines(f"{name} UTF-8\n" for name in ("en_US.UTF-8", *self.LOCALES.values()))
        status, out = root.run("locale-gen")
        self.assertEqual(status, 0, out)
        hack = "/usr/" + layout.HACK
        english = root.run("env", "LANG=en_US.UTF-8", hack, "--help")[1]
        self.assertTrue(english.startswith("Usage: teatable"), english)
        for lang, locale in self.LOCALES.items():
            catalogue = gettext.translation(
                "teatable", os.path.join(root.path, "usr/share/locale"), [lang])
            usage = catalogue.gettext(next(
                m for m in catalogue._catalog
                if isinstance(m, str) and m.startswith("Usage: teatable"))).splitlines()
            unknown = catalogue.gettext("unknown option '%s' (--help lists the options)")
            self.assertNotEqual(usage[0], english.splitlines()[0])
            for how in (f"LANG={locale}", f"LANGUAGE={lang}"):
                with self.subTest(lang=lang, how=how):
                    env = ["env", "LANG=en_US.UTF-8", how]
                    status, out = root.run(*env, hack, "--help")
                    self.assertEqual(status, 0, out)
                    lines = out.splitlines()
                    self.assertEqual((lines[0], lines[-1], len(lines)),
                                     (usage[0], usage[-1], len(usage)), out)
                    status, out = root.run(*env, hack, "--bogus")
                    self.assertEqual((status, out), (1, f"teatable: {unknown % '--bogus'}\n"))

    def test_install_upgrade_and_refusals(self):
        releases, root = self.releases, self.root

        # The keyring package, from its file, then the program from the repository.
        keyring = releases.keyring(releases.v1)
        shutil.copyfile(keyring, os.path.join(root.path, "root", os.path.basename(keyring)))
        self.publish(releases.repository("v1", releases.v1))
        status, out = root.apt("install", "/root/" + os.path.basename(keyring))
        self.assertEqual(status, 0, out)
        with open(os.path.join(root.path, apt_repository.SOURCES_PATH.lstrip("/"))) as f:
            self.assertIn(f"URIs: {self.url}\n", f.read())
        for step in (("update",), ("install", "teatable")):
            status, out = root.apt(*step)
            self.assertEqual(status, 0, out)
        self.assertEqual(root.version(), releases.version1)

        # The next release at the same address: the system's updates bring it.
        self.publish(releases.repository("v2", releases.v2))
        for step in (("update",), ("upgrade",)):
            status, out = root.apt(*step)
            self.assertEqual(status, 0, out)
        self.assertEqual(root.version("teatable-archive-keyring"), releases.version2)
        self.assert_works(releases.version2)

        def changed_index(folder):
            index = os.path.join(folder, "dists/stable/main",
                                 f"binary-{machine_architecture()}", "Packages")
            with open(index, encoding="utf-8") as f:
                text = f.read().replace("Priority: optional", "Priority: important")
            with open(index, "w", encoding="utf-8") as f:
                f.write(text)
            with open(index + ".gz", "wb") as f:
                f.write(gzip.compress(text.encode(), mtime=0))

        def changed_package(folder):
            deb = os.path.join(folder, "pool/main/t/teatable", os.path.basename(releases.v3))
            with open(deb, "r+b") as f:
                f.seek(-100, os.SEEK_END)
                byte = f.read(1)[0]
                f.seek(-100, os.SEEK_END)
                f.write(bytes([byte ^ 0xFF]))

        keyring2 = os.path.join(root.path, "root", "keyring2.deb")
        shutil.copyfile(releases.keyring(releases.v2), keyring2)
        remove_keyring = ("remove", "teatable-archive-keyring")
        reinstall_keyring = ("install", "/root/keyring2.deb")
        # (case, repository, apt's steps before, the step apt refuses and its
        #  words then (None: it says nothing), the steps after). A refusal is
        #  an error or a warning ("the previous index files will be used"),
        #  as the apt of each release has it.
        cases = [
            ("Release not signed", lambda: releases.repository("unsigned", releases.v3, key=None),
             (), ("update",), r"is not signed|is no longer signed", ()),
            ("signed by another key",
             lambda: releases.repository("other-key", releases.v3, key=self.other),
             (), ("update",), r"NO_PUBKEY|[Mm]issing key", ()),
            ("a Packages index changed after signing",
             lambda: releases.repository("changed-index", releases.v3, change=changed_index),
             (), ("update",), r"Hash Sum mismatch|unexpected size", ()),
            ("a package changed after signing",
             lambda: releases.repository("changed-deb", releases.v3, change=changed_package),
             (("update",),), ("upgrade",), r"Hash Sum mismatch|unexpected size", ()),
            ("the keyring removed", lambda: releases.repository("v3", releases.v3),
             (remove_keyring,), ("update",),
             r"NO_PUBKEY|public key is not available|Failed to parse keyring",
             (reinstall_keyring,)),
            ("a lower version", lambda: releases.repository("v1", releases.v1),
             (("update",),), ("upgrade",), None, ()),
        ]
        for case, repository, before, step, words, after in cases:
            with self.subTest(case):
                # apt's lists of the repository made anew from the installed
                # release (apt keeps lists dated later than what it is
                # offered: a replay protection).
                status, out = root.run("sh", "-c", "rm -f /var/lib/apt/lists/127.0.0.1*")
                self.assertEqual(status, 0, out)
                self.publish(releases.repository("v2", releases.v2))
                status, out = root.apt("update")
                self.assertEqual(status, 0, out)
                self.publish(repository())
                try:
                    for previous in before:
                        status, out = root.apt(*previous)
                        self.assertEqual(status, 0, out)
                    status, out = root.apt(*step)
                    if words is None:
                        self.assertEqual(status, 0, out)
                    else:
                        self.assertRegex(out, words)
                    # An upgrade run all the same (as an unattended one is) changes nothing.
                    _, upgrade_out = root.apt("upgrade")
                    self.assertEqual(root.version(), releases.version2, out + upgrade_out)
                finally:
                    for following in after:
                        status, out = root.apt(*following)
                        self.assertEqual(status, 0, out)
                self.assertEqual(root.version("teatable-archive-keyring"), releases.version2)

        # The same release untouched: apt takes it.
        self.publish(releases.repository("v3", releases.v3))
        for step in (("update",), ("upgrade",)):
            status, out = root.apt(*step)
            self.assertEqual(status, 0, out)
        self.assertEqual(root.version(), releases.version3)

        # Purging the keyring package takes the repository away: key, source and all.
        status, out = root.apt("purge", "teatable-archive-keyring")
        self.assertEqual(status, 0, out)
        for path in (apt_repository.SOURCES_PATH, apt_repository.KEYRING_PATH):
            self.assertFalse(os.path.lexists(os.path.join(root.path, path.lstrip("/"))), path)
        status, out = root.apt("update")
        self.assertEqual(status, 0, out)
        self.assertNotIn("127.0.0.1", out)


class Debian12Test(AptRepositoryTest, unittest.TestCase):
    SUITE = "bookworm"


class Debian13Test(AptRepositoryTest, unittest.TestCase):
    SUITE = "trixie"


if __name__ == "__main__":
    unittest.main()
