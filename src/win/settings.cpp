#include "settings.h"

namespace {

constexpr char kSettingsText[] =
    "Tea Table has no settings.\n\n"
    "While it runs:\n"
    "Enter\tpauses or resumes the turning\n"
    "Arrow keys\tmove the table\n"
    "A, Z\tshift the view down or up\n"
    "Esc, any other key or a brisk mouse move ends it.";

}  // namespace

int runSettings(HWND owner) {
    if (owner == nullptr) {
        owner = GetForegroundWindow();
    }
    MessageBox(owner, kSettingsText, "Tea Table", MB_OK | MB_ICONINFORMATION);
    return 0;
}
