"""Authenticode signatures on the Windows files, with osslsigncode.

    python3 tools/authenticode.py sign FILE...

signs each FILE in place (an .exe, .scr, or the installer and its
uninstaller as makensis makes them) with the certificate and the key that
TEATABLE_AUTHENTICODE_CERT and TEATABLE_AUTHENTICODE_KEY name (PEM files), by
SHA-256, dated SOURCE_DATE_EPOCH: the same file, key and date give the same
bytes, and `osslsigncode remove-signature` gives back the file as it was.
Without either variable it signs nothing and says nothing, so that the
packaging calls it always; with one of them alone it fails.

Run by path (makensis runs it on the installer, from a folder of its own),
so it needs nothing but Python's standard library.
"""

import os
import subprocess
import sys
import tempfile

CERT = "TEATABLE_AUTHENTICODE_CERT"
KEY = "TEATABLE_AUTHENTICODE_KEY"
DESCRIPTION = "Tea Table"


class SigningError(Exception):
    pass


def credentials(env=os.environ):
    """(certificate, key) paths, or None when no signing is asked for."""
    cert, key = env.get(CERT), env.get(KEY)
    if not cert and not key:
        return None
    if not cert or not key:
        raise SigningError(f"{CERT} and {KEY} go together: set both, or neither")
    for path in (cert, key):
        if not os.path.isfile(path):
            raise SigningError(f"no such file: {path}")
    return cert, key


def sign(path, cert, key, when):
    """Signs path in place; when is the signing time (seconds since 1970)."""
    folder = os.path.dirname(os.path.abspath(path))
    fd, signed = tempfile.mkstemp(prefix=".signing-", dir=folder)
    os.close(fd)
    os.remove(signed)  # osslsigncode writes a file of its own there
    try:
        res = subprocess.run(
            ["osslsigncode", "sign", "-certs", cert, "-key", key, "-h", "sha256",
             "-time", str(when), "-n", DESCRIPTION, "-in", path, "-out", signed],
            capture_output=True, text=True, stdin=subprocess.DEVNULL)
        if res.returncode != 0:
            raise SigningError(f"osslsigncode could not sign {path}:\n{res.stdout}{res.stderr}")
        os.chmod(signed, os.stat(path).st_mode & 0o7777)
        os.replace(signed, path)
    finally:
        if os.path.exists(signed):
            os.remove(signed)


def main(argv):
    if len(argv) < 2 or argv[0] != "sign":
        sys.exit("usage: python3 tools/authenticode.py sign FILE...")
    try:
        found = credentials()
        if found is None:
            return 0
        when = os.environ.get("SOURCE_DATE_EPOCH")
        if not when or not when.isdigit():
            raise SigningError("SOURCE_DATE_EPOCH must give the signing time")
        for path in argv[1:]:
            sign(path, *found, int(when))
            print(f"signed {os.path.basename(path)}", file=sys.stderr)
    except SigningError as err:
        sys.exit(f"authenticode: {err}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
