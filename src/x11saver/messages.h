// The hack's texts in the user's language: gettext's domain "teatable", whose
// catalogues (po/) are installed under the locale folder the build names.
// Until useUserLanguage() every text is the English one, as the unit tests
// see it.
#pragma once

// Marks a text for the catalogue where it is written; tr() translates it
// where it is used.
#define N_(text) text

// text in the user's language, or text itself where the catalogue lacks it.
const char* tr(const char* text);

// Messages (and the characters they are written in) in the language the
// user's locale and LANGUAGE ask for. Numbers stay as C writes and reads
// them: the options' values are read the same in every language.
void useUserLanguage();
