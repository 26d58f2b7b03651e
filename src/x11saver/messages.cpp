// See messages.h.
#include "messages.h"

#include <libintl.h>

#include <clocale>

namespace {
constexpr char kDomain[] = "teatable";
}  // namespace

const char* tr(const char* text) { return dgettext(kDomain, text); }

void useUserLanguage() {
    (void)std::setlocale(LC_CTYPE, "");
    (void)std::setlocale(LC_MESSAGES, "");
    (void)bindtextdomain(kDomain, TEATABLE_LOCALE_DIR);
}
