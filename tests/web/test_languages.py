"""The page in the visitor's language: the first of the browser's languages
that the page has (a translation of the message catalogue, or English, its
own), every marked text in it, <html lang> naming it, and a notice shown in
it; in headless Chromium (LanguageTest) and in Firefox ESR (FirefoxLanguageTest),
each started with the languages of the case, as a visitor's browser is set."""

import os
import unittest

from tests.web import web_config
from tests.web.base import BrowserTestCase
from tools import catalogue

# Every text the page marks for translation (data-l10n: its text, or the
# attribute it names) as it is now, in the order of the page.
MARKED = """Array.from(document.querySelectorAll('[data-l10n]'), (e) => {
    const name = e.getAttribute('data-l10n');
    return name ? e.getAttribute(name) : e.textContent; })"""

ENDED = ("Tea Table ended.", "Click, tap or press Enter to start it again.")


class LanguageCases:
    # (the browser's languages, the language the page speaks)
    CASES = [
        ("de-DE,de", "de"),
        ("fr-FR,fr", "fr"),
        ("es", "es"),
        ("pt-BR,es-MX", "es"),  # the first it has, by its primary subtag
        ("ja-JP,ja", "en"),     # none it has: English
        ("en-GB,de", "en"),     # English first
    ]

    def test_the_page_speaks_the_first_of_the_browsers_languages_it_has(self):
        english = list(dict.fromkeys(catalogue.page_messages(
            os.path.join(web_config.source_dir(), "src", "web", "index.html"))))
        for languages, lang in self.CASES:
            with self.subTest(languages=languages):
                if lang == "en":
                    said = dict(zip(english, english))
                else:
                    translations = catalogue.translations(lang)
                    said = {text: translations.gettext(text) for text in english}
                    self.assertNotEqual(said, dict(zip(english, english)), "nothing translated")
                web = self.session(web_config.shipped_page(), **self.started_with(languages))
                page = web.open(320, 240)
                self.assertEqual(page.eval("navigator.languages.join(',')"), languages)
                self.assertEqual(page.eval("document.documentElement.lang"), lang)
                shown = map(catalogue.collapsed, page.eval(MARKED))
                self.assertEqual(list(dict.fromkeys(shown)), [said[text] for text in english])
                # The canvas's name (its aria-label, the page's first marked
                # text), as assistive technology is given it.
                self.assert_accessible_name(page, said[english[0]])
                # A notice, shown: the end, in the same language.
                page.key("Escape")
                self.assertEqual(page.wait_ended(), 0)
                self.assertEqual(page.eval("document.getElementById('ended').innerText"),
                                 "\n".join(said[line] for line in ENDED))
                self.assert_no_errors(page)
                web.close()


class LanguageTest(LanguageCases, BrowserTestCase):
    def started_with(self, languages):
        return {"chromium_flags": [f"--lang={languages.split(',')[0]}",
                                   f"--accept-lang={languages}"]}

    def assert_accessible_name(self, page, name):
        self.assertEqual(page.accessible("#scene")["name"], name)


class FirefoxLanguageTest(LanguageCases, BrowserTestCase):
    BROWSER = "firefox"
    # The same choice, made by the page's own script in either browser: here
    # how Firefox's setting reaches it, with and without a translation.
    CASES = [("de", "de"), ("fr-FR,fr", "fr"), ("es-ES,es", "es"), ("ja", "en")]

    def started_with(self, languages):
        return {"firefox_prefs": {"intl.accept_languages": languages}}

    def assert_accessible_name(self, page, name):
        self.assertEqual(page.eval("document.getElementById('scene').getAttribute('aria-label')"),
                         name)


if __name__ == "__main__":
    unittest.main()
