"""The message catalogue: po/teatable.pot, extracted from the files that
po/POTFILES.in lists, and one po/<language>.po for each language of
po/LINGUAS.

    python3 -m tools.catalogue update    the .pot extracted anew, each .po merged with it
    python3 -m tools.catalogue check     fails, saying why, unless the .pot is current
                                         and every .po is valid and complete
    python3 -m tools.catalogue page HTML JSON
                                         the page's translations, for the build to
                                         write into its index.html
    python3 -m tools.catalogue rc RC OUT the Windows resources of RC with a LANGUAGE
                                         block for each language, for the build
    python3 -m tools.catalogue nsis TEXTS OUT
                                         the installer's texts in each language, an
                                         NSIS header for the build

After changing a text a user reads, run `update`, translate what it leaves
untranslated or fuzzy in each .po, and commit them with the change; `check`
(the test l10n.catalogue) fails until then.

What is read for the .pot, by kind of file:
- the hack's C++, for tr() and N_() (src/x11saver/messages.h);
- the desktop entries, as xgettext's Desktop language (Name, GenericName,
  Comment, Keywords);
- the AppStream metadata, by its ITS rules, which xgettext and msgfmt find by
  the file's name (*.metainfo.xml), so it is read under that name;
- the man pages, by po4a (its man format: a message for each paragraph and
  each macro's arguments); their @NAME@ placeholders, which the build fills
  in after po4a has translated them, must stand in every translation too;
- the page (src/web/index.html), here: each element marked data-l10n gives
  its text (data-l10n="") or the attribute it names (data-l10n="aria-label"),
  its white space collapsed, which is how the page's script looks the
  translation up;
- the Windows resources (src/win/settings.rc), here: each text of the dialog
  (CAPTION, LTEXT, the buttons) and of the string table, an entry NAME_ONE
  followed by NAME being one message in gettext's two forms; IDS_PLURAL_RULE
  is not a text but the language's plural rule, which `rc` writes from each
  catalogue's Plural-Forms;
- the installer's texts (packaging/windows/installer.texts), here: NAME = text
  lines, whose {installed} and {version} must stand in every translation too.

The .pot has no creation date: the same sources give the same bytes. `check`
compares its messages and the files they come from, not its bytes, which
gettext's versions wrap differently.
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
# What the build fills in after translation (a man page's @TEATABLE_TICK_MS@,
# the installer's {version}).
PLACEHOLDER = re.compile(r"@\w+@|\{[a-z]+\}")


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
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def page_pot(path, rel):
    """A .pot of the page's texts, as xgettext would write one."""
    entries = ['msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n']
    entries += [f"#: {rel}\nmsgid {_quoted(text)}\nmsgstr \"\"\n" for text in page_messages(path)]
    return "\n".join(entries)


# The texts of a Windows resource script: a dialog's caption and controls,
# each control's text its first quoted string; a string table's entries.
_RC_CONTROL = re.compile(r'^(\s*(?:CAPTION|LTEXT|RTEXT|CTEXT|AUTOCHECKBOX|CHECKBOX|PUSHBUTTON|'
                         r'DEFPUSHBUTTON|GROUPBOX)\s+)"((?:[^"]|"")*)"', re.M)
_RC_TABLE = re.compile(r"^STRINGTABLE\s*\nBEGIN\n(.*?)^END", re.M | re.S)
_RC_STRING = re.compile(r'^(\s*(\w+)\s+)"((?:[^"]|"")*)"', re.M)
RC_PLURAL_RULE = "IDS_PLURAL_RULE"
# The LANGUAGE of each catalogue's block, and its LANGID (its sublanguage
# neutral: Windows gives it to every country's users of the language).
RC_LANGUAGES = {"de": ("LANG_GERMAN", 0x07), "es": ("LANG_SPANISH", 0x0A),
                "fr": ("LANG_FRENCH", 0x0C)}


def _rc_text(literal):
    """A resource script's string literal's text ("" a quote, C's escapes)."""
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)),
                  literal.replace('""', '"'))


def _rc_literal(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t").replace('"', '""')


def rc_messages(source):
    """The texts of a resource script, in order: (text, its plural or None)."""
    found = [(_rc_text(m.group(2)), None) for m in _RC_CONTROL.finditer(source) if m.group(2)]
    for table in _RC_TABLE.finditer(source):
        entries = [(m.group(2), _rc_text(m.group(3))) for m in _RC_STRING.finditer(table.group(1))
                   if m.group(2) != RC_PLURAL_RULE]
        i = 0
        while i < len(entries):
            name, text = entries[i]
            if (name.endswith("_ONE") and i + 1 < len(entries)
                    and entries[i + 1][0] == name[:-4]):
                found.append((text, entries[i + 1][1]))
                i += 2
            else:
                found.append((text, None))
                i += 1
    return list(dict.fromkeys(found))


def rc_pot(path, rel):
    """A .pot of a resource script's texts."""
    with open(path, encoding="utf-8") as f:
        source = f.read()
    entries = ['msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n']
    for text, plural in rc_messages(source):
        flag = "#, c-format\n" if re.search(r"%[^%]", text) else ""
        if plural is None:
            entries.append(f"#: {rel}\n{flag}msgid {_quoted(text)}\nmsgstr \"\"\n")
        else:
            entries.append(f"#: {rel}\n{flag}msgid {_quoted(text)}\n"
                           f"msgid_plural {_quoted(plural)}\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n")
    return "\n".join(entries)


def plural_rule(catalogue, lang):
    """The catalogue's plural rule, gettext's expression ("n != 1"): two forms only."""
    forms = catalogue.info().get("plural-forms", "")
    match = re.fullmatch(r"\s*nplurals=2;\s*plural=\(?(.*?)\)?;?\s*", forms)
    if not match:
        raise CatalogueError(f"po/{lang}.po: Plural-Forms {forms!r}: the Windows resources "
                             "take two forms only")
    return match.group(1)


def rc_translated(source):
    """The resource script with a LANGUAGE block for each language of
    LINGUAS after its own: everything after its first LANGUAGE statement
    again, every text translated, its plural rule the catalogue's."""
    start = re.search(r"^LANGUAGE .*\n", source, re.M)
    if not start:
        raise CatalogueError("the resource script has no LANGUAGE statement")
    body = source[start.end():]
    out = [source]
    for lang in languages():
        if lang not in RC_LANGUAGES:
            raise CatalogueError(f"{lang}: add its LANG_ name to RC_LANGUAGES (tools/catalogue.py)")
        catalogue = translations(lang)

        def control(m):
            if not m.group(2):
                return m.group(0)
            return m.group(1) + '"' + _rc_literal(catalogue.gettext(_rc_text(m.group(2)))) + '"'

        def table(m):
            entries = list(_RC_STRING.finditer(m.group(1)))
            names = [e.group(2) for e in entries]
            lines = []
            for i, e in enumerate(entries):
                name, text = e.group(2), _rc_text(e.group(3))
                if name == RC_PLURAL_RULE:
                    text = plural_rule(catalogue, lang)
                elif name.endswith("_ONE") and name[:-4] in names:
                    text = catalogue.ngettext(text, _rc_text(entries[i + 1].group(3)), 1)
                elif i > 0 and names[i - 1] == name + "_ONE":
                    text = catalogue._catalog.get((_rc_text(entries[i - 1].group(3)), 1), text)
                else:
                    text = catalogue.gettext(text)
                lines.append(e.group(1) + '"' + _rc_literal(text) + '"\n')
            return "STRINGTABLE\nBEGIN\n" + "".join(lines) + "END"

        translated = _RC_TABLE.sub(table, _RC_CONTROL.sub(control, body))
        out.append(f"\n// {lang}: po/{lang}.po, in UTF-8\n#pragma code_page(65001)\n"
                   f"LANGUAGE {RC_LANGUAGES[lang][0]}, SUBLANG_NEUTRAL\n" + translated)
    return "".join(out)


def installer_texts(path):
    """[(NAME, text)] of the installer's texts file."""
    found = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.strip() or line.startswith("#"):
                continue
            name, sep, text = line.partition(" = ")
            if not sep or not re.fullmatch(r"[A-Z_]+", name):
                raise CatalogueError(f"{path}:{number}: not NAME = text")
            found.append((name, text.rstrip("\n").replace("\\n", "\n")))
    return found


def texts_pot(path, rel):
    entries = ['msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n']
    entries += [f"#: {rel}\nmsgid {_quoted(text)}\nmsgstr \"\"\n"
                for _, text in installer_texts(path)]
    return "\n".join(entries)


# The installer's placeholders, as NSIS writes them: the installed version
# (read into $0 before the texts are used) and the installer's own.
NSIS_PLACEHOLDERS = {"{installed}": "$0", "{version}": "${TEATABLE_VERSION}"}


def _nsis_string(text):
    """text as an NSIS string's inside: its quotes, $ and new lines escaped,
    the placeholders NSIS's."""
    out = text.replace("$", "$$").replace('"', '$\\"').replace("\n", "$\\n")
    for name, nsis in NSIS_PLACEHOLDERS.items():
        out = out.replace(name, nsis)
    return out


def nsis_header(path):
    """An NSIS header of one macro a text: !insertmacro TEATABLE_<NAME> $2
    puts the text in $2, in the installer's language (its LANGID's primary
    language: German, French, Spanish of any country) or in English.
    $R9 is taken for the language."""
    lines = ["; The installer's texts in each language (tools/catalogue.py nsis, from",
             "; packaging/windows/installer.texts and po/). Written by the build.", ""]
    catalogues = [(lang, translations(lang)) for lang in languages()]
    for lang, _ in catalogues:
        if lang not in RC_LANGUAGES:
            raise CatalogueError(f"{lang}: add its LANG_ name to RC_LANGUAGES (tools/catalogue.py)")
    for name, text in installer_texts(path):
        lines += [f"!macro TEATABLE_{name} out", f'  StrCpy ${{out}} "{_nsis_string(text)}"',
                  "  IntOp $R9 $LANGUAGE & 0x3FF"]
        for lang, catalogue in catalogues:
            lines += [f"  StrCmp $R9 {RC_LANGUAGES[lang][1]} 0 +2",
                      f'    StrCpy ${{out}} "{_nsis_string(catalogue.gettext(text))}"']
        lines += ["!macroend", ""]
    return "\n".join(lines)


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
            if rel.endswith(".rc"):
                parts.append(rc_pot(os.path.join(ROOT, rel), rel))
                continue
            if rel.endswith(".texts"):
                parts.append(texts_pot(os.path.join(ROOT, rel), rel))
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
        for msgid, msgstr in sorted(translations(lang)._catalog.items(), key=str):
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
    if argv not in (["update"], ["check"]) and not (len(argv) == 3
                                                    and argv[0] in ("page", "rc", "nsis")):
        sys.exit("usage: python3 -m tools.catalogue update|check|page HTML JSON|rc RC OUT|"
                 "nsis TEXTS OUT")
    try:
        if argv[0] == "page":
            data = page_table(argv[1])
            with open(argv[2], "w", encoding="utf-8") as f:
                f.write(data)
            return 0
        if argv[0] == "nsis":
            data = nsis_header(argv[1])
            with open(argv[2], "w", encoding="utf-8-sig") as f:  # a BOM: UTF-8 to makensis
                f.write(data)
            return 0
        if argv[0] == "rc":
            with open(argv[1], encoding="utf-8") as f:
                data = rc_translated(f.read())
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
