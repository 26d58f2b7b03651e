"""The Debian architectures teatable is built for (architectures.tsv beside
this file, which the scripts read too), and how a program of one runs here."""

import os
import subprocess

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "architectures.tsv")


def _read(path=TABLE):
    table = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                name, triplet, machine, qemu = line.rstrip("\n").split("\t")
                table[name] = (triplet, machine, qemu)
    return table


# Debian architecture: (GNU triplet, ELF machine as readelf names it, the
# qemu-user emulator that runs it elsewhere).
ARCHITECTURES = _read()


def machine_architecture():
    """The Debian architecture of this machine."""
    return subprocess.run(["dpkg", "--print-architecture"], check=True, capture_output=True,
                          text=True).stdout.strip()


def package_architecture(deb):
    """The Debian architecture a package is built for, from its control field."""
    return subprocess.run(["dpkg-deb", "-f", deb, "Architecture"], check=True,
                          capture_output=True, text=True).stdout.strip()


def emulator(arch):
    """The command prefix that runs a program of Debian architecture arch here:
    nothing on its own architecture; else qemu-user, named explicitly (no binfmt
    handler is relied on), taking the program's dynamic loader and libraries
    from this machine's multiarch folders (-L /)."""
    if arch == machine_architecture():
        return []
    return [ARCHITECTURES[arch][2], "-L", "/"]
