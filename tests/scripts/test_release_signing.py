"""What scripts/release signs (scripts/lib/common.sh): the one line it says
for each set of keys given, the stop before any build on a key half given
or missing or on an address apt cannot use, and SHA256SUMS.gpg, which gpg
and sqv accept from the release's key alone and refuse with one byte of the
sums changed. The keys are a throwaway GnuPG home's, made here."""

import os
import shutil
import subprocess
import tempfile
import unittest

from tests.gnupg import GnuPGHome
from tools import program

COMMON = os.path.join(program.ROOT, "scripts", "lib", "common.sh")
SUMS = ("0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0  teatable_1.0.0_amd64.deb\n"
        "a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a6978879  teatable-1.0.0-win64.zip\n")


def common(function, env, *args):
    """Runs a function of scripts/lib/common.sh in bash with env."""
    return subprocess.run(["bash", "-c", f'source "{COMMON}"; {function} "$@"', "bash", *args],
                          env=env, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                          timeout=120)


class ReleaseSigningTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="teatable-release-signing-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.key = GnuPGHome(self.tmp, "release")
        self.addCleanup(self.key.close)

    def test_the_line_it_says_and_the_keys_it_refuses(self):
        cert = os.path.join(self.tmp, "cert.pem")
        pem_key = os.path.join(self.tmp, "key.pem")
        for path in (cert, pem_key):
            open(path, "w").close()
        base = {k: v for k, v in self.key.env.items()
                if not k.startswith(("TEATABLE_AUTHENTICODE_", "TEATABLE_GPG_", "TEATABLE_APT_"))}
        # (case, variables, signs: words of the line, or None when it refuses)
        url = "https://apt.teatable.example/"
        cases = [
            ("no key", {}, ["signed nothing", "APT repository unsigned, no keyring package"]),
            ("GnuPG key", {"TEATABLE_GPG_KEY": self.key.fingerprint},
             ["SHA256SUMS.gpg", "APT repository (InRelease, Release.gpg)",
              "no keyring package: no TEATABLE_APT_URL"]),
            ("GnuPG key and the repository's address",
             {"TEATABLE_GPG_KEY": self.key.fingerprint, "TEATABLE_APT_URL": url},
             ["SHA256SUMS.gpg", "APT repository (InRelease, Release.gpg)",
              f"teatable-archive-keyring for {url}"]),
            ("the address alone", {"TEATABLE_APT_URL": url},
             ["signed nothing", "APT repository unsigned, no keyring package"]),
            ("certificate and key", {"TEATABLE_AUTHENTICODE_CERT": cert,
                                     "TEATABLE_AUTHENTICODE_KEY": pem_key},
             ["Authenticode", "APT repository unsigned, no keyring package"]),
            ("all", {"TEATABLE_GPG_KEY": self.key.fingerprint, "TEATABLE_APT_URL": url,
                     "TEATABLE_AUTHENTICODE_CERT": cert, "TEATABLE_AUTHENTICODE_KEY": pem_key},
             ["Authenticode", "SHA256SUMS.gpg", "APT repository (InRelease, Release.gpg)"]),
            ("certificate alone", {"TEATABLE_AUTHENTICODE_CERT": cert}, None),
            ("key alone", {"TEATABLE_AUTHENTICODE_KEY": pem_key}, None),
            ("certificate missing", {"TEATABLE_AUTHENTICODE_CERT": cert + ".gone",
                                     "TEATABLE_AUTHENTICODE_KEY": pem_key}, None),
            ("GnuPG key not in the home", {"TEATABLE_GPG_KEY": "0" * 40}, None),
            ("an address apt cannot use", {"TEATABLE_GPG_KEY": self.key.fingerprint,
                                           "TEATABLE_APT_URL": "ftp://apt.teatable.example/"},
             None),
        ]
        for case, variables, words in cases:
            with self.subTest(case):
                res = common("release_signing", dict(base, **variables))
                if words is None:
                    self.assertNotEqual(res.returncode, 0, res.stdout)
                    self.assertEqual(res.stdout, "")
                    self.assertIn("==> ", res.stderr)
                    continue
                self.assertEqual(res.returncode, 0, res.stderr)
                self.assertEqual(len(res.stdout.splitlines()), 1, res.stdout)
                for word in words:
                    self.assertIn(word, res.stdout)

    def test_the_sums_signature_verifies_with_the_release_key_alone(self):
        sums = os.path.join(self.tmp, "SHA256SUMS")
        with open(sums, "w") as f:
            f.write(SUMS)
        res = common("sign_detached", self.key.env, self.key.fingerprint, sums)
        self.assertEqual(res.returncode, 0, res.stderr)
        signature = sums + ".gpg"
        other = GnuPGHome(self.tmp, "other")
        self.addCleanup(other.close)
        changed = os.path.join(self.tmp, "SHA256SUMS.changed")
        with open(changed, "w") as f:
            f.write(SUMS.replace("0f1e", "0f1f", 1))

        def gpg_verifies(home, data):
            return subprocess.run(["gpg", "--batch", "--verify", signature, data], env=home.env,
                                  capture_output=True, timeout=120).returncode == 0

        def sqv_verifies(keyring, data):
            return subprocess.run(["sqv", "--keyring", keyring, signature, data],
                                  capture_output=True, timeout=120).returncode == 0

        # (case, verifies)
        for case, verifies in (
                ("gpg, the release's key", gpg_verifies(self.key, sums)),
                ("sqv, the release's key", sqv_verifies(self.key.keyring, sums))):
            with self.subTest(case):
                self.assertTrue(verifies)
        for case, verifies in (
                ("gpg, a byte of the sums changed", gpg_verifies(self.key, changed)),
                ("sqv, a byte of the sums changed", sqv_verifies(self.key.keyring, changed)),
                ("gpg, another key", gpg_verifies(other, sums)),
                ("sqv, another key", sqv_verifies(other.keyring, sums))):
            with self.subTest(case):
                self.assertFalse(verifies)


if __name__ == "__main__":
    unittest.main()
