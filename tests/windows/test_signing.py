"""Signed Windows files (tools/authenticode.py): the Windows build packed
again with a throwaway CA's code-signing certificate, as scripts/release
packs it when given one. Every signed file verifies against that CA and
fails with one byte changed; the programs less their signatures are the
unsigned packages' own; packing twice gives the same bytes; the uninstaller
that the signed installer puts in place is signed too; and without a
certificate nothing is signed."""

import atexit
import functools
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

from tests.windows import wine_env
from tools import authenticode, program
from tools.program import setting

INSTALL_TIMEOUT = 120  # generous: only catches a hang
PROGRAMS = ("teatable.exe", "teatable.scr")

# The CA's and the code-signing certificate's extensions, as a public CA's
# would have them.
OPENSSL_CONFIG = """\
[req]
distinguished_name = dn
[dn]
[ca]
basicConstraints = critical,CA:true
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[signer]
basicConstraints = critical,CA:false
keyUsage = critical,digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
"""


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def make_ca(folder):
    """A throwaway CA and a code-signing certificate it issued, in folder:
    {"ca": ..., "cert": ..., "key": ...} (PEM files)."""
    with open(os.path.join(folder, "openssl.cnf"), "w") as f:
        f.write(OPENSSL_CONFIG)
    openssl("req", "-x509", "-newkey", "rsa:3072", "-nodes", "-keyout", "ca.key", "-out",
            "ca.pem", "-subj", "/CN=Throwaway test CA", "-days", "2", "-config", "openssl.cnf",
            "-extensions", "ca", cwd=folder)
    openssl("req", "-newkey", "rsa:3072", "-nodes", "-keyout", "signer.key", "-out",
            "signer.csr", "-subj", f"/CN={program.VENDOR}/O={program.VENDOR}", "-config",
            "openssl.cnf", cwd=folder)
    openssl("x509", "-req", "-in", "signer.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-out", "signer.pem", "-days", "2", "-extfile", "openssl.cnf",
            "-extensions", "signer", cwd=folder)
    return {name: os.path.join(folder, file)
            for name, file in (("ca", "ca.pem"), ("cert", "signer.pem"), ("key", "signer.key"))}


def verifies(path, ca):
    """Whether path's Authenticode signature verifies against the CA."""
    res = subprocess.run(["osslsigncode", "verify", "-CAfile", ca, "-in", path],
                         capture_output=True, text=True, stdin=subprocess.DEVNULL)
    return res.returncode == 0 and "Succeeded" in res.stdout


def unsigned(path, folder):
    """path's bytes with its signature removed (osslsigncode remove-signature)."""
    out = os.path.join(folder, "unsigned-" + os.path.basename(path))
    subprocess.run(["osslsigncode", "remove-signature", "-in", path, "-out", out], check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    return read(out)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def pack(folder, env):
    """The Windows build packed into folder (cpack, as scripts/package-windows
    does) with env added: the zip's and the installer's paths."""
    build = os.path.dirname(setting("TEATABLE_WINDOWS_EXE"))
    if not os.path.isfile(os.path.join(build, "CPackConfig.cmake")):
        raise AssertionError(f"{build} is not the Windows build (no CPackConfig.cmake)")
    full = dict(os.environ, **env)
    res = subprocess.run(["cpack", "-B", folder], cwd=build, env=full, capture_output=True,
                         text=True, stdin=subprocess.DEVNULL)
    if res.returncode != 0:
        raise AssertionError(f"cpack failed:\n{res.stdout}{res.stderr}")
    made = [os.path.join(folder, os.path.basename(setting(name)))
            for name in ("TEATABLE_WINDOWS_ZIP", "TEATABLE_WINDOWS_SETUP")]
    for path in made:
        if not os.path.isfile(path):
            raise AssertionError(f"cpack made no {path}")
    return made


@functools.lru_cache(maxsize=None)
def signed_release(packings=1):
    """The packages signed by a throwaway CA's certificate, packed this many
    times: the scratch folder, the CA's files and the packings, each [zip,
    installer]. Made once a process, removed when it ends."""
    tmp = tempfile.mkdtemp(prefix="teatable-signing-")
    atexit.register(shutil.rmtree, tmp, True)
    keys = make_ca(tmp)
    env = {authenticode.CERT: keys["cert"], authenticode.KEY: keys["key"],
           "SOURCE_DATE_EPOCH": os.environ.get("SOURCE_DATE_EPOCH", "1700000000")}
    return tmp, keys, [pack(os.path.join(tmp, str(n)), env) for n in range(packings)]


def flipped(path, folder):
    """A copy of path with one byte changed, a third of the way in."""
    data = bytearray(read(path))
    data[len(data) // 3] ^= 0x01
    out = os.path.join(folder, "flipped-" + os.path.basename(path))
    with open(out, "wb") as f:
        f.write(data)
    return out


class SignedPackagesTest(unittest.TestCase):
    def signed_files(self, packings=1):
        """{name: path} of the signed programs (from the zip) and installer."""
        self.tmp, self.keys, self.packings = signed_release(packings)
        self.work = tempfile.mkdtemp(dir=self.tmp)
        zip_path, setup = self.packings[0]
        top = f"teatable-{setting('TEATABLE_VERSION')}-win64/"
        with zipfile.ZipFile(zip_path) as z:
            z.extractall(self.work, [top + name for name in PROGRAMS])
        files = {name: os.path.join(self.work, top, name) for name in PROGRAMS}
        files["installer"] = setup
        return files

    def test_each_verifies_against_its_ca_alone_and_not_with_a_byte_changed(self):
        files = self.signed_files()
        other = make_ca(tempfile.mkdtemp(dir=self.tmp))["ca"]
        for name, path in files.items():
            with self.subTest(name):
                self.assertTrue(verifies(path, self.keys["ca"]), f"{name} does not verify")
                self.assertFalse(verifies(path, other), f"{name} verifies against another CA")
                self.assertFalse(verifies(flipped(path, self.work), self.keys["ca"]),
                                 f"{name} with a byte changed still verifies")

    def test_the_programs_less_their_signatures_are_the_unsigned_packages_own(self):
        files = self.signed_files()
        top = f"teatable-{setting('TEATABLE_VERSION')}-win64/"
        with zipfile.ZipFile(setting("TEATABLE_WINDOWS_ZIP")) as z:
            for name in PROGRAMS:
                with self.subTest(name):
                    plain = z.read(top + name)
                    self.assertNotEqual(read(files[name]), plain, "not signed at all")
                    self.assertEqual(unsigned(files[name], self.work), plain)

    def test_packed_twice_they_are_the_same_bytes(self):
        self.signed_files(packings=2)
        (zip1, setup1), (zip2, setup2) = self.packings
        for first, second in ((zip1, zip2), (setup1, setup2)):
            with self.subTest(os.path.basename(first)):
                self.assertEqual(read(first), read(second))


class SignedInstallerTest(unittest.TestCase):
    def test_every_program_it_installs_is_signed_the_uninstaller_too(self):
        _, keys, packings = signed_release()
        drive = wine_env.fresh_prefix(self)
        installed = {
            "teatable.exe": os.path.join(drive, "Program Files", program.NAME, "teatable.exe"),
            "Uninstall.exe": os.path.join(drive, "Program Files", program.NAME, "Uninstall.exe"),
            "teatable.scr": os.path.join(drive, "windows", "system32", "teatable.scr"),
        }
        with wine_env.desktop() as x:
            proc = wine_env.start(x, [packings[0][1], "/S"])
            self.assertEqual(x.wait_exit(proc, INSTALL_TIMEOUT), 0, "the silent install failed")
            for name, path in installed.items():
                with self.subTest(name):
                    self.assertTrue(os.path.isfile(path), f"not installed: {path}")
                    self.assertTrue(verifies(path, keys["ca"]), f"{name} does not verify")


class NoCertificateTest(unittest.TestCase):
    def test_without_both_variables_nothing_is_signed(self):
        tmp = tempfile.mkdtemp(prefix="teatable-signing-")
        self.addCleanup(shutil.rmtree, tmp, True)
        target = os.path.join(tmp, "teatable.exe")
        shutil.copy(setting("TEATABLE_WINDOWS_EXE"), target)
        before = read(target)
        pem = os.path.join(tmp, "some.pem")
        open(pem, "w").close()
        base = {k: v for k, v in os.environ.items()
                if k not in (authenticode.CERT, authenticode.KEY)}
        # (case, variables set, exit status, words on stderr)
        for case, env, status, words in (
                ("neither", {}, 0, ""),
                ("the certificate alone", {authenticode.CERT: pem}, 1, "go together"),
                ("the key alone", {authenticode.KEY: pem}, 1, "go together")):
            with self.subTest(case):
                res = subprocess.run([sys.executable, authenticode.__file__, "sign", target],
                                     env=dict(base, **env), capture_output=True, text=True)
                self.assertEqual(res.returncode, status, res.stderr)
                self.assertIn(words, res.stderr)
                self.assertEqual(read(target), before, "the file changed")


if __name__ == "__main__":
    unittest.main()
