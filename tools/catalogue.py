"""The message catalogue: po/teatable.pot, extracted from the files that
po/POTFILES.in lists, and one po/<language>.po for each language of
po/LINGUAS.

    python3 -m tools.catalogue update    the .pot extracted anew, each .po merged with it
    python3 -m tools.catalogue check     fails, saying why, unless the .pot is current
                                         and every .po is valid and complete
    python3 -m tools.catalogue page HTML JSON
                                         the page's translations, for the build to
                                         write into its index.html

After changing a text a user reads, run `update`, translate what it leaves
untranslated or fuzzy in each .po, and commit them with the change; `check`
(the test l10n.catalogue) fails until then.

The hack's C++ is read for tr() and N_() (src/x11saver/messages.h). The
desktop entries are read as xgettext's Desktop language (Name,
GenericName, Comment, Keywords); the AppStream metadata by its ITS rules,
which xgettext and msgfmt find by the file's name (*.metainfo.xml), so it is
read under that name. The man pages are read by po4a (its man format: a
message for each paragraph and each macro's arguments); their @NAME@
placeholders, which the build fills in after po4a has translated them, must
stand in every translation too. The page (src/web/index.html) is read here: each
element marked data-l10n gives its text (data-l10n="") or the attribute it
names (data-l10n="aria-label"), its white space collapsed, which is how the
page's script looks the translation up. The .pot has no creation date: the same sources give
the same bytes. `check` compares its messages and the files they come from,
not its bytes, which gettext's versions wrap differently.
"""

import gettext
import html.parser
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PO = os.path.join(ROOT, "po")
POT = os.path.join(PO, "teatable.pot")
DOMAIN = "teatable"
CHANGELOG = os.path.join(ROOT, "packaging", "debian", "changelog")
# What the build fills in after translation (a man page's @TEATABLE_TICK_MS@).
PLACEHOLDER = re.compile(r"@\w+@")


class CatalogueError(Exception):
    pass


def run(argv, **kw):
    res = subprocess.run(argv, capture_output=True, text=True, stdin=subprocess.DEVNULL, **kw)
    if res.returncode != 0:
        raise CatalogueError(f"{' '.join(argv)}: {res.stderr.strip()}")
    return res


def bugs_address():
    """The maintainers' address, as the changelog's latest entry signs it."""
    with open(CHANGELOG, encoding="utf-8") as f:
        match = re.search(r"^ -- [^<]*<([^>]+)>", f.read(), re.M)
    if not match:
        raise CatalogueError(f"{CHANGELOG}: no maintainer's address")
    return match.group(1)


def sources():
    with open(os.path.join(PO, "POTFILES.in"), encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def languages():
    with open(os.path.join(PO, "LINGUAS"), encoding="utf-8") as f:
        return [word for line in f if not line.startswith("#") for word in line.split()]


def xml_name(rel):
    """The name xgettext and msgfmt know rel's rules by (teatable.metainfo.xml.in:
    teatable.metainfo.xml)."""
    return rel[:-3] if rel.endswith(".xml.in") else rel


def collapsed(text):
    """text with each run of HTML's white space (ASCII's: a no-break space is
    a character) one space, none at either end."""
    return re.sub(r"[ \t\n\f\r]+", " ", text).strip(" ")


class _PageTexts(html.parser.HTMLParser):
    """The texts of a page that are marked for translation, in order."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.texts = []
        self._open = None  # [tag, its text so far] while a marked text is read

    def handle_starttag(self, tag, attrs):
        if self._open is not None:
            raise CatalogueError(f"<{tag}> inside the translated text of <{self._open[0]}>")
        attrs = dict(attrs)
        if "data-l10n" not in attrs:
            return
        attribute = attrs["data-l10n"]
        if not attribute:
            self._open = [tag, ""]
        elif attrs.get(attribute):
            self.texts.append(collapsed(attrs[attribute]))
        else:
            raise CatalogueError(f"<{tag}> has no {attribute} to translate")

    def handle_data(self, data):
        if self._open is not None:
            self._open[1] += data

    def handle_endtag(self, tag):
        if self._open is not None and tag == self._open[0]:
            self.texts.append(collapsed(self._open[1]))
            self._open = None


def page_messages(path):
    """The page's texts to translate (see the top), each once, in order."""
    parser = _PageTexts()
    with open(path, encoding="utf-8") as f:
        parser.feed(f.read())
    parser.close()
    return list(dict.fromkeys(parser.texts))


def _quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def page_pot(path, rel):
    """A .pot of the page's texts, as xgettext would write one."""
    entries = ['msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n']
    entries += [f"#: {rel}\nmsgid {_quoted(text)}\nmsgstr \"\"\n" for text in page_messages(path)]
    return "\n".join(entries)


def translations(lang):
    """A language's catalogue, as gettext reads the .mo that msgfmt makes of it."""
    mo = subprocess.run(["msgfmt", "--check", "-o", "-", os.path.join(PO, f"{lang}.po")],
                        capture_output=True, stdin=subprocess.DEVNULL)
    if mo.returncode != 0:
        raise CatalogueError(f"msgfmt po/{lang}.po: {mo.stderr.decode(errors='replace')}")
    return gettext.GNUTranslations(io.BytesIO(mo.stdout))


def page_table(path):
    """The page's texts in each language of LINGUAS as JSON, {language tag:
    {English: translation}}, safe inside a <script type="application/json">
    (no "<") and inside the build's @name@ substitutions (no "@")."""
    texts = page_messages(path)
    table = {}
    for lang in languages():
        catalogue = translations(lang)
        table[lang.lower().replace("_", "-")] = {text: catalogue.gettext(text) for text in texts}
    data = json.dumps(table, ensure_ascii=False, sort_keys=True, separators=(",", ":"))
    return data.replace("<", "\\u003c").replace("@", "\\u0040")


def extract():
    """The .pot's text, extracted from the sources anew."""
    with tempfile.TemporaryDirectory(prefix="teatable-pot-") as tmp:
        parts = []
        for rel in sources():
            if rel.endswith(".html"):
                parts.append(page_pot(os.path.join(ROOT, rel), rel))
                continue
            if re.search(r"\.[1-9][a-z]*$", rel):
                # A man page, read by po4a, paragraph by paragraph.
                pot = os.path.join(tmp, f"man{len(parts)}.pot")
                run(["po4a-updatepo", "--format", "man", "--master", rel, "--master-charset",
                     "UTF-8", "--po", pot], cwd=ROOT)
                with open(pot, encoding="utf-8") as f:
                    parts.append(f.read())
                continue
            name = xml_name(rel)
            shutil.copyfile(os.path.join(ROOT, rel), os.path.join(tmp, os.path.basename(name)))
            argv = ["xgettext", "--from-code=UTF-8", "--sort-by-file", "--add-location=file",
                    "-o", "-", os.path.basename(name)]
            if rel.endswith((".desktop", ".desktop.in")):
                argv[1:1] = ["--language=Desktop"]
            elif rel.endswith(".cpp"):
                # src/x11saver/messages.h: tr() translates, N_() marks; each
                # a printf format, which msgfmt --check holds the
                # translations to.
                argv[1:1] = ["--language=C++", "--keyword=tr", "--keyword=N_",
                             "--flag=tr:1:c-format", "--flag=N_:1:c-format"]
            out = run(argv, cwd=tmp).stdout
            parts.append(out.replace(f"#: {os.path.basename(name)}", f"#: {rel}"))
        for i, part in enumerate(parts):
            path = os.path.join(tmp, f"part{i}.pot")
            with open(path, "w", encoding="utf-8") as f:
                f.write(part)
        merged = run(["msgcat", "--use-first", "--sort-by-file", "--add-location=file",
                      "-o", "-", *(os.path.join(tmp, f"part{i}.pot") for i in range(len(parts)))
                      ]).stdout
    body = merged[merged.index("\n\n") + 2:]  # past xgettext's own header
    header = (
        '# The messages of teatable, for its translators (docs/hacking.md).\n'
        '# This file is written by `python3 -m tools.catalogue update`.\n'
        '#\n#, fuzzy\nmsgid ""\nmsgstr ""\n'
        f'"Project-Id-Version: {DOMAIN}\\n"\n'
        f'"Report-Msgid-Bugs-To: {bugs_address()}\\n"\n'
        '"Language: \\n"\n"MIME-Version: 1.0\\n"\n'
        '"Content-Type: text/plain; charset=UTF-8\\n"\n"Content-Transfer-Encoding: 8bit\\n"\n\n')
    return header + body


def update():
    text = extract()
    with open(POT, "w", encoding="utf-8") as f:
        f.write(text)
    for lang in languages():
        po = os.path.join(PO, f"{lang}.po")
        if not os.path.exists(po):
            run(["msginit", "--no-translator", "-l", lang, "-i", POT, "-o", po])
        run(["msgmerge", "--quiet", "--update", "--backup=none", "--no-fuzzy-matching",
             "--sort-by-file", "--add-location=file", po, POT])


def messages(text):
    """{msgid: the files it comes from} of a .pot's text (the header aside),
    however gettext's version wraps the lines."""
    found = {}
    for entry in text.split("\n\n"):
        files = re.findall(r"^#: (.*)$", entry, re.M)
        match = re.search(r'^msgid ((?:".*"\n)+)', entry + "\n", re.M)
        if match:
            msgid = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', match.group(1)))
            if msgid:
                found[msgid] = sorted(" ".join(files).split())
    return found


def problems():
    """What keeps the catalogue from being current and complete."""
    found = []
    with open(POT, encoding="utf-8") as f:
        committed = messages(f.read())
    current = messages(extract())
    if committed != current:
        new = sorted(set(current) - set(committed))
        gone = sorted(set(committed) - set(current))
        found.append("po/teatable.pot is not what the sources give "
                     f"(new: {new}, gone: {gone}, or moved): "
                     "run python3 -m tools.catalogue update")
    for lang in languages():
        po = os.path.join(PO, f"{lang}.po")
        if not os.path.exists(po):
            found.append(f"po/LINGUAS names {lang}, and po/{lang}.po is missing")
            continue
        res = subprocess.run(["msgfmt", "--check", "--statistics", "-o", os.devnull, po],
                             capture_output=True, text=True, stdin=subprocess.DEVNULL)
        if res.returncode != 0:
            found.append(f"po/{lang}.po: msgfmt --check: {res.stderr.strip()}")
            continue
        if re.search(r"fuzzy|untranslated", res.stderr):
            found.append(f"po/{lang}.po: {res.stderr.strip()}")
        res = subprocess.run(["msgcmp", "--use-untranslated", po, POT], capture_output=True,
                             text=True, stdin=subprocess.DEVNULL)
        if res.returncode != 0:
            found.append(f"po/{lang}.po does not hold every message of the .pot: "
                         f"{res.stderr.strip()}")
        for msgid, msgstr in sorted(translations(lang)._catalog.items()):
            wanted = sorted(PLACEHOLDER.findall(msgid)) if isinstance(msgid, str) else []
            if wanted and sorted(PLACEHOLDER.findall(msgstr)) != wanted:
                found.append(f"po/{lang}.po: the translation of {msgid[:50]!r}... does not "
                             f"keep its placeholders {wanted}")
        res = subprocess.run(["msgattrib", "--only-obsolete", po], capture_output=True,
                             text=True, stdin=subprocess.DEVNULL)
        if res.stdout.strip():
            found.append(f"po/{lang}.po keeps obsolete messages (#~): run update")
    return found


def main(argv):
    if argv not in (["update"], ["check"]) and not (len(argv) == 3 and argv[0] == "page"):
        sys.exit("usage: python3 -m tools.catalogue update|check|page HTML JSON")
    try:
        if argv[0] == "page":
            data = page_table(argv[1])
            with open(argv[2], "w", encoding="utf-8") as f:
                f.write(data)
            return 0
        if argv == ["update"]:
            update()
            return 0
        found = problems()
    except CatalogueError as err:
        sys.exit(f"catalogue: {err}")
    for problem in found:
        print(problem)
    if found:
        return 1
    print(f"po/teatable.pot is current; {', '.join(languages())}: complete")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
