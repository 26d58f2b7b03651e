#include "saver_command.h"

#include <cctype>
#include <limits>

namespace {

// A window handle as Windows writes it on a command line: an unsigned
// decimal number, nothing else. 0 when it is not one (no window is 0).
std::uintptr_t readHandle(const char* text) {
    constexpr std::uintptr_t kMax = std::numeric_limits<std::uintptr_t>::max();
    std::uintptr_t value = 0;
    if (*text == '\0') {
        return 0;
    }
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') {
            return 0;
        }
        const auto digit = static_cast<std::uintptr_t>(*text - '0');
        if (value > (kMax - digit) / 10) {
            return 0;  // more than a handle holds
        }
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

// Windows' convention (Microsoft, "Screen saver command-line arguments",
// KB 182383,
// https://learn.microsoft.com/previous-versions/troubleshoot/windows/win32/screen-saver-command-line):
//   (none)       the settings box, owned by the window in front
//   /c           the same; /c <hwnd> or /c:<hwnd> owned by that window
//   /p <hwnd>    the preview, a child covering that window
//   /s           the saver itself
// Here an option is a slash or a dash and one letter in either case; a
// handle follows a colon or comes as the next argument. Anything after /s is
// ignored, a /c without a usable handle is owned by the window in front, and
// a /p without one is not a command.
SaverCommand readSaverCommand(int argc, const char* const* argv) {
    if (argc < 2) {
        return {SaverMode::kSettings, 0};
    }
    const char* option = argv[1];
    if ((option[0] != '/' && option[0] != '-') || option[1] == '\0' ||
        (option[2] != '\0' && option[2] != ':')) {
        return {SaverMode::kUnknown, 0};
    }
    const char* handle = nullptr;
    if (option[2] == ':') {
        handle = option + 3;
    } else if (argc > 2) {
        handle = argv[2];
    }
    const std::uintptr_t window = handle != nullptr ? readHandle(handle) : 0;
    switch (std::tolower(static_cast<unsigned char>(option[1]))) {
        case 's':
            return {SaverMode::kSaver, 0};
        case 'p':
            return {window != 0 ? SaverMode::kPreview : SaverMode::kUnknown, window};
        case 'c':
            return {SaverMode::kSettings, window};
        default:
            return {SaverMode::kUnknown, 0};
    }
}
