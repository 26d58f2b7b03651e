"""Installs a build into a throwaway staging tree (DESTDIR, prefix /usr) and
checks that every file a Linux desktop needs is there and valid."""

import argparse
import os
import subprocess
import sys
import tempfile

from tests.package import layout


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True, help="configured and built build folder")
    ap.add_argument("--bindir", required=True, help="TEATABLE_INSTALL_BINDIR of that build")
    ap.add_argument("--app-id", required=True)
    ap.add_argument("--version", required=True)
    args = ap.parse_args()
    layout.require("cmake", "man", "desktop-file-validate", "appstreamcli")

    with tempfile.TemporaryDirectory(prefix="teatable-install-") as stage:
        res = subprocess.run(
            ["cmake", "--install", args.build, "--prefix", "/usr"],
            env=dict(os.environ, DESTDIR=stage), capture_output=True, text=True)
        if res.returncode != 0:
            print(res.stdout, res.stderr, sep="\n")
            print("FAIL: cmake --install failed")
            return 1
        problems = layout.check_tree(stage, "/usr", args.bindir, args.app_id, args.version)
        leftovers = [p for p in os.listdir(stage) if p != "usr"]
        if leftovers:
            problems.append(f"installed outside the prefix: {leftovers}")

    # Under another prefix, the screen saver's theme names the hack there.
    with tempfile.TemporaryDirectory(prefix="teatable-install-") as stage:
        prefix = "/opt/teatable"
        res = subprocess.run(["cmake", "--install", args.build, "--prefix", prefix],
                             env=dict(os.environ, DESTDIR=stage), capture_output=True, text=True)
        if res.returncode != 0:
            problems.append(f"cmake --install --prefix {prefix} failed: {res.stderr}")
        else:
            theme = layout.desktop_entry(os.path.join(stage, prefix.strip("/"), layout.HACK_THEME))
            hack = f"{prefix}/{layout.HACK}"
            for key in ("Exec", "TryExec"):
                if theme.get(key) != hack:
                    problems.append(f"installed under {prefix}: the theme's {key}="
                                    f"{theme.get(key)}, want {hack}")

    files = len(layout.expected_files(args.bindir, args.app_id))
    return layout.report(problems, f"{files} files installed and valid")


if __name__ == "__main__":
    sys.exit(main())
