// Command line and environment of the hack: see options.h.
#include "options.h"

#include <cstdio>
#include <cstring>

const char kUsage[] =
    "Usage: teatable [--root] [--window-id ID] [--display NAME]\n"
    "The Tea Table screen-saver hack for XScreenSaver and MATE: the turning\n"
    "scene, drawn into the window it is given and following its size.\n"
    "\n"
    "  --root, -root            draw on the window in XSCREENSAVER_WINDOW, or\n"
    "                           without it on the root window\n"
    "  --window-id, -window-id ID\n"
    "                           draw in window ID (decimal, or hex after 0x)\n"
    "  --display, -display NAME the X display to use instead of $DISPLAY\n"
    "  --help, -help, -h        print this and exit\n"
    "\n"
    "Without --window-id the window comes from XSCREENSAVER_WINDOW, as the\n"
    "screen-saver daemons set it. Keys and the pointer belong to the daemon:\n"
    "the hack reads neither. SIGTERM, or the end of its window, ends it.\n";

namespace {

constexpr unsigned long kLargestId = 0xffffffffUL;  // X resource ids are 32-bit

bool isOption(const char* argument, const char* name) {
    // Each option in both spellings: "--name" and XScreenSaver's older "-name".
    return std::strcmp(argument, name) == 0 || std::strcmp(argument, name + 1) == 0;
}

Options failed(const char* format, const char* detail) {
    Options options = {Action::kFail, Target::kRoot, 0, nullptr, {}};
    (void)std::snprintf(options.message, sizeof options.message, format, detail);
    return options;
}

}  // namespace

bool parseWindowId(const char* text, unsigned long* id) {
    unsigned int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    if (*text == '\0') {
        return false;
    }
    unsigned long value = 0;
    for (; *text != '\0'; ++text) {
        unsigned int digit = 0;
        const char c = *text;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned int>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned int>(c - 'a') + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned int>(c - 'A') + 10;
        } else {
            return false;
        }
        value = value * base + digit;
        if (value > kLargestId) {
            return false;
        }
    }
    if (value == 0) {
        return false;
    }
    *id = value;
    return true;
}

Options readOptions(int argc, char** argv, const char* environmentWindow) {
    bool root = false;
    const char* windowText = nullptr;
    const char* display = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (isOption(argument, "--help") || std::strcmp(argument, "-h") == 0) {
            return {Action::kHelp, Target::kRoot, 0, nullptr, {}};
        }
        if (isOption(argument, "--root")) {
            root = true;
        } else if (isOption(argument, "--window-id") || isOption(argument, "--display")) {
            if (i + 1 == argc) {
                return failed("%s needs a value (--help lists the options)", argument);
            }
            const char* value = argv[++i];
            if (isOption(argument, "--window-id")) {
                windowText = value;
            } else {
                display = value;
            }
        } else {
            return failed("unknown option '%s' (--help lists the options)", argument);
        }
    }

    Options options = {Action::kRun, Target::kWindow, 0, display, {}};
    if (windowText != nullptr) {
        if (!parseWindowId(windowText, &options.window)) {
            return failed("malformed window id '%s' (decimal, or hex after 0x)", windowText);
        }
    } else if (environmentWindow != nullptr && *environmentWindow != '\0') {
        if (!parseWindowId(environmentWindow, &options.window)) {
            return failed("malformed XSCREENSAVER_WINDOW '%s' (decimal, or hex after 0x)",
                          environmentWindow);
        }
    } else if (root) {
        options.target = Target::kRoot;
    } else {
        return failed("%s", "no window to draw in: give --root or --window-id ID");
    }
    return options;
}
