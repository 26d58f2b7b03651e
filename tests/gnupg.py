"""Throwaway OpenPGP keys for the tests that sign and verify as a release does."""

import os
import subprocess


class GnuPGHome:
    """A throwaway GnuPG home with one signing key (RSA 3072, no passphrase);
    its agent is ended with it."""

    def __init__(self, folder, name):
        self.home = os.path.join(folder, name)
        os.mkdir(self.home, 0o700)
        self.env = dict(os.environ, GNUPGHOME=self.home)
        self.gpg("--quick-gen-key", "--passphrase", "", "--pinentry-mode", "loopback",
                 f"{name} <{name}@teatable.invalid>", "rsa3072", "sign", "never")
        self.fingerprint = [line.split(":")[9] for line in self.gpg(
            "--with-colons", "--list-secret-keys").splitlines() if line.startswith("fpr:")][0]
        self.keyring = os.path.join(folder, name + ".pgp")
        with open(self.keyring, "wb") as f:
            f.write(subprocess.run(["gpg", "--batch", "--export", self.fingerprint],
                                   env=self.env, check=True, capture_output=True).stdout)

    def gpg(self, *args):
        return subprocess.run(["gpg", "--batch", *args], env=self.env, check=True,
                              capture_output=True, text=True, stdin=subprocess.DEVNULL,
                              timeout=120).stdout

    def close(self):
        subprocess.run(["gpgconf", "--kill", "all"], env=self.env, capture_output=True,
                       timeout=60)
