"""Builds of the page for the tests of what comes after the first visit: a
working copy of the page's sources and of the shipped page, changed one part
at a time (the program, the page, the manifest, an icon), each change
written out by the build's own step for the page's files (page_files.cmake),
as a rebuild would; and a site folder where builds are deployed as a host
copies them, with the nginx configuration the page ships for its hosts
(packaging/web/nginx-site.conf)."""

import os
import re
import shutil
import struct
import subprocess
import zlib

from tests.web import web_config
from tools import catalogue, webhost

# What a build may change, and how a visitor's page tells which build it has
# of each: the program sets a global, the page's description and the
# manifest's say "build N", the 32-pixel icon holds "build N" in a text chunk.
PARTS = ("program", "page", "manifest", "icon")

# The visitor's page: [the program's build, the page's, the manifest's, the
# icon's], each None for the build the tests start from.
SEEN = r"""(async () => {
  const build = (text) => { const m = /build (\d+)/.exec(text || ''); return m ? +m[1] : null; };
  const manifest = document.querySelector('link[rel=manifest]');
  const icon = document.querySelector('link[rel=icon]');
  return [window.teatableBuild ?? null,
          build(document.querySelector('meta[name=description]').content),
          manifest ? build((await (await fetch(manifest.href)).json()).description) : 'none',
          build(new TextDecoder('latin1').decode(await (await fetch(icon.href)).arrayBuffer()))];
})()"""


def nginx_config(site):
    """The nginx configuration the page ships for hosts
    (packaging/web/nginx-site.conf) with the tests' site folder as its root."""
    return webhost.nginx_site(root=site)


def page_path():
    """The folder of the site that configuration serves the page from."""
    return webhost.nginx_site_path()


def _png_with_text(data, text):
    """The PNG with a tEXt chunk (comment) before its IEND: other bytes, the
    same picture."""
    body = b"Comment\0" + text.encode("latin-1")
    chunk = (struct.pack(">I", len(body)) + b"tEXt" + body +
             struct.pack(">I", zlib.crc32(b"tEXt" + body) & 0xFFFFFFFF))
    end = data.rindex(b"IEND") - 4
    return data[:end] + chunk + data[end:]


class Builds:
    """Builds of the page made from one working copy, in folder: each
    build(part) changes that part in the copy ("build N", N counting the
    builds) and writes the page anew."""

    def __init__(self, folder, shipped=None):
        self.folder = folder
        self.count = 0
        source = web_config.source_dir()
        self.sources = os.path.join(folder, "src")
        shutil.copytree(os.path.join(source, "src", "web"), self.sources)
        self.icons = os.path.join(folder, "icons")
        shutil.copytree(os.path.join(source, "res", "icons"), self.icons)
        self.page = os.path.join(folder, "page")
        shutil.copytree(shipped or web_config.shipped_page(), self.page)
        self.sizes = sorted((int(re.match(r"teatable-(\d+)\.png$", name).group(1))
                             for name in os.listdir(os.path.join(self.page, "icons"))),
                            reverse=True)
        self.seen = [None] * len(PARTS)

    def build(self, part=None):
        """A new build, with part changed (or none); returns its folder, a copy."""
        if part is not None:
            self.count += 1
            n = self.count
            self.seen[PARTS.index(part)] = n
            if part == "program":
                with open(os.path.join(self.page, "teatable.js"), "a") as f:
                    f.write(f"\nwindow.teatableBuild = {n};\n")
            elif part == "page":
                self._edit(os.path.join(self.sources, "index.html"),
                           r'(<meta name="description" content="[^"]*?)( build \d+)?(">)',
                           rf"\1 build {n}\3")
            elif part == "manifest":
                self._edit(os.path.join(self.sources, "manifest.webmanifest"),
                           r'("description": "[^"]*?)( build \d+)?(")', rf"\1 build {n}\3")
            else:
                icon = os.path.join(self.icons, "teatable-32.png")
                with open(icon, "rb") as f:
                    data = f.read()
                with open(icon, "wb") as f:
                    f.write(_png_with_text(data, f"build {n}"))
        # The page's translations, as the build writes them (tools/catalogue.py page).
        texts = os.path.join(self.folder, "page-texts.json")
        with open(texts, "w", encoding="utf-8") as f:
            f.write(catalogue.page_table(os.path.join(self.sources, "index.html")))
        subprocess.run(
            ["cmake", f"-DPAGE={self.page}", f"-DSOURCE={self.sources}", f"-DICONS={self.icons}",
             "-DICON_SIZES=" + ";".join(map(str, self.sizes)),
             f"-DVERSION={web_config.version()}", f"-DTEXTS={texts}",
             "-P", os.path.join(self.sources, "page_files.cmake")],
            check=True, stdout=subprocess.DEVNULL)
        out = os.path.join(self.folder, f"build-{self.count}-{part}")
        shutil.copytree(self.page, out)
        return out

    @staticmethod
    def _edit(path, pattern, replacement):
        with open(path) as f:
            text = f.read()
        text, count = re.subn(pattern, replacement, text)
        if count != 1:
            raise AssertionError(f"{pattern!r} is not in {path} once")
        with open(path, "w") as f:
            f.write(text)


def deploy(build, dest, stamp=None):
    """Copies a build into dest as a host does: every file but index.html and
    sw.js first, those two last (docs/web.md), files the new build no longer
    has left where they are. stamp: the files' modification time (seconds)."""
    last = ("index.html", "sw.js")
    names = sorted(os.path.relpath(os.path.join(d, f), build)
                   for d, _, files in os.walk(build) for f in files)
    for name in [n for n in names if n not in last] + [n for n in last if n in names]:
        target = os.path.join(dest, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(build, name), target)
        if stamp is not None:
            os.utime(target, (stamp, stamp))
