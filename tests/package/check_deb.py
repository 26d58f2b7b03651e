"""Checks the Debian package made by scripts/package without installing it:
control fields, a Depends line that matches the libraries the program really
links, file owners and modes, checksums, a stripped program, and the same
file tree as a staged install (unpacked with dpkg -x into a temporary folder)."""

import argparse
import hashlib
import os
import re
import subprocess
import sys
import tempfile

from tests.package import layout

ROOT_OWNED = "root/root"


def out(argv):
    return subprocess.run(argv, capture_output=True, text=True, check=True,
                          stdin=subprocess.DEVNULL).stdout


def parse_depends(line):
    """[[(name, version constraint or None), ...alternatives], ...]"""
    clauses = []
    for clause in line.split(","):
        alts = []
        for alt in clause.split("|"):
            m = re.fullmatch(r"\s*([a-z0-9][a-z0-9+.-]*)(?::\S+)?\s*(?:\(([^)]*)\))?\s*", alt)
            if not m:
                raise ValueError(f"unparsable Depends entry {alt!r}")
            alts.append((m.group(1), m.group(2)))
        clauses.append(alts)
    return clauses


def needed_packages(binary, arch):
    """{soname: package of architecture arch that holds the library}: each
    library the binary names (NEEDED) looked up in arch's multiarch folders,
    where its dynamic loader finds it, whatever this machine's own
    architecture (no ldd, which cannot read a foreign binary)."""
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out(["readelf", "-d", binary]))
    triplet = layout.ARCHITECTURES[arch][0]
    owners = {}
    for soname in needed:
        owner = None
        for folder in (f"/usr/lib/{triplet}", f"/lib/{triplet}"):
            path = os.path.join(folder, soname)
            if not os.path.exists(path):
                continue
            real = os.path.realpath(path)
            # dpkg knows a file by the path its package ships it at: /lib or
            # /usr/lib, the link or the library it names.
            for candidate in (path, real, real.replace("/usr/lib/", "/lib/", 1),
                              path.replace("/lib/", "/usr/lib/", 1)):
                res = subprocess.run(["dpkg", "-S", candidate], capture_output=True, text=True)
                if res.returncode == 0:
                    package = res.stdout.split(": ", 1)[0].strip()
                    name, _, package_arch = package.partition(":")
                    # A multiarch library names its architecture (libc6:arm64);
                    # the machine's own may not.
                    if package_arch in ("", arch):
                        owner = name
                        break
            if owner:
                break
        owners[soname] = owner
    return owners


def check_machine(binary, arch):
    """The ELF machine of the binary is the package's architecture's."""
    header = out(["readelf", "-h", binary])
    machine = re.search(r"^\s*Machine:\s*(.+?)\s*$", header, re.M)
    want = layout.ARCHITECTURES[arch][1]
    if not machine or machine.group(1) != want:
        found = machine.group(1) if machine else None
        return [f"{os.path.basename(binary)} is for {found!r}, the package for {arch} ({want!r})"]
    return []


def check_fields(fields, version, arch):
    """The control fields; the description names every daemon the hack runs under."""
    want = {"Package": "teatable", "Version": version, "Architecture": arch,
            "Section": "games", "Priority": "optional"}
    problems = [f"{k}: {fields.get(k)!r}, want {v!r}" for k, v in want.items()
                if fields.get(k) != v]
    if not re.fullmatch(r"[^<>]+ <[^@\s<>]+@[^@\s<>]+>", fields.get("Maintainer", "")):
        problems.append(f"Maintainer {fields.get('Maintainer')!r} is not 'Name <address>'")
    desc = fields.get("Description", "").split("\n")
    if not desc[0].strip() or len(desc[0]) > 80:
        problems.append(f"Description synopsis {desc[0]!r} is empty or longer than 80")
    if len(desc) < 2 or desc[1].strip() == desc[0].strip():
        problems.append("Description has no extended text of its own")
    extended = " ".join(" ".join(desc[1:]).split())
    for saver in ("XScreenSaver", "mate-screensaver", "xfce4-screensaver"):
        if saver not in extended:
            problems.append(f"Description does not name {saver}")
    if not fields.get("Installed-Size", "").isdigit():
        problems.append(f"Installed-Size {fields.get('Installed-Size')!r}")
    return problems


def check_depends(depends, binaries, arch):
    """Depends must be what dpkg-shlibdeps makes of the program and the
    screen-saver hack: a versioned freeglut, and every clause naming the
    package of a library one of them links, for the package's architecture."""
    problems = []
    clauses = parse_depends(depends)
    named = {name: ver for alts in clauses for name, ver in alts}
    if not (named.get("libglut3.12") or "").startswith(">="):
        problems.append(f"Depends {depends!r} lacks libglut3.12 (>= ...)")
    if not (named.get("libc6") or "").startswith(">="):
        problems.append(f"Depends {depends!r} lacks a versioned libc6 (symbol versions)")
    linked = set()
    for binary in binaries:
        owners = needed_packages(binary, arch)
        for soname, owner in owners.items():
            if owner is None:
                problems.append(f"{soname}: no {arch} package on this machine provides it")
            elif owner not in named:
                problems.append(f"{soname} comes from {owner}, which Depends does not name")
        linked |= set(owners.values())
    for alts in clauses:
        if not any(name in linked for name, _ in alts):
            problems.append(f"Depends clause {alts} names no library the binaries link")
    return problems


def check_listing(listing, bindir):
    """Owners and modes as dpkg-deb -c shows them."""
    problems = []
    for line in listing.splitlines():
        parts = line.split()
        mode, owner, path = parts[0], parts[1], parts[-1]
        if owner != ROOT_OWNED:
            problems.append(f"{path}: owned by {owner}")
        if mode.startswith("d"):
            want = "drwxr-xr-x"
        elif path in (f"./usr/{bindir}/teatable", f"./usr/{layout.HACK}"):
            want = "-rwxr-xr-x"
        else:
            want = "-rw-r--r--"
        if mode != want:
            problems.append(f"{path}: {mode}, want {want}")
    return problems


def check_md5sums(control_dir, root):
    problems = []
    with open(os.path.join(control_dir, "md5sums"), encoding="utf-8") as f:
        sums = dict(reversed(line.split(None, 1)) for line in f.read().splitlines())
    for rel, digest in sums.items():
        with open(os.path.join(root, rel.strip()), "rb") as f:
            if hashlib.md5(f.read()).hexdigest() != digest:
                problems.append(f"md5sums: {rel} does not match")
    files = {os.path.relpath(os.path.join(d, n), root)
             for d, _, names in os.walk(root) for n in names}
    if files != {k.strip() for k in sums}:
        problems.append(f"md5sums lists {sorted(sums)}, package holds {sorted(files)}")
    return problems


def check_stripped(binary):
    sections = out(["readelf", "-S", "-W", binary])
    return [f"{os.path.basename(binary)} keeps section {s}" for s in (".symtab", ".debug_info", ".comment")
            if re.search(rf"\s{re.escape(s)}\s", sections)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--deb", required=True)
    ap.add_argument("--app-id", required=True)
    ap.add_argument("--version", required=True)
    ap.add_argument("--bindir", default="games", help="program folder under /usr")
    args = ap.parse_args()
    layout.require("dpkg-deb", "readelf", "man", "desktop-file-validate", "appstreamcli")

    # The architecture is the package's own, and everything must agree with
    # it: its file name, its binaries, the libraries its Depends name.
    name = os.path.basename(args.deb)
    arch = layout.package_architecture(args.deb)
    problems = []
    if arch not in layout.ARCHITECTURES:
        print(f"FAIL: Architecture {arch!r} is none of {sorted(layout.ARCHITECTURES)}")
        return 1
    if name != f"teatable_{args.version}_{arch}.deb":
        problems.append(f"file name {name}, want teatable_{args.version}_{arch}.deb")

    fields = {}
    for key in ("Package", "Version", "Architecture", "Section", "Priority", "Maintainer",
                "Description", "Installed-Size", "Depends", "Suggests"):
        fields[key] = out(["dpkg-deb", "-f", args.deb, key]).rstrip("\n")
    problems += check_fields(fields, args.version, arch)
    problems += check_listing(out(["dpkg-deb", "-c", args.deb]), args.bindir)

    with tempfile.TemporaryDirectory(prefix="teatable-deb-") as tmp:
        root, control = os.path.join(tmp, "root"), os.path.join(tmp, "control")
        out(["dpkg-deb", "-x", args.deb, root])
        out(["dpkg-deb", "-e", args.deb, control])
        binary = os.path.join(root, "usr", args.bindir, "teatable")
        problems += layout.check_tree(root, "/usr", args.bindir, args.app_id, args.version)
        # The program and the screen-saver hack alike.
        binaries = [b for b in (binary, os.path.join(root, "usr", layout.HACK))
                    if os.path.exists(b)]
        problems += check_depends(fields["Depends"], binaries, arch)
        for binary in binaries:
            problems += check_machine(binary, arch)
            problems += check_stripped(binary)
        suggested = {name for alts in parse_depends(fields["Suggests"]) for name, _ in alts}
        for saver in ("xscreensaver", "mate-screensaver", "xfce4-screensaver"):
            if saver not in suggested:
                problems.append(f"Suggests {fields['Suggests']!r} lacks {saver}")
        problems += check_md5sums(control, root)

    print(f"Depends: {fields['Depends']}")
    return layout.report(problems, f"{name} ({os.path.getsize(args.deb)} bytes) holds what it must")


if __name__ == "__main__":
    sys.exit(main())
