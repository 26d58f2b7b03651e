// The hack's command line and environment, read in one place: where to draw
// and on which display, how (the options every XScreenSaver GL hack takes,
// and its speed), or the one line that says why not. Plain C++, no X: the
// unit tests hold it against a table of every form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "saver_settings.h"

enum class Action : std::uint8_t { kRun, kHelp, kFail };

// kRoot draws on the root window itself (--root with no XSCREENSAVER_WINDOW);
// kOwnWindow in a window of the hack's own (--window with no window given).
enum class Target : std::uint8_t { kRoot, kWindow, kOwnWindow };

struct Options {
    Action action;
    Target target;         // for kRun
    unsigned long window;  // for kRun with kWindow: the X window id
    const char* display;   // --display NAME, or nullptr for $DISPLAY
    // The pace and the frame rate, as given (--delay, --speed, --fps): not
    // yet brought into their ranges (withinRanges does that).
    SaverSettings settings;
    bool installColormap;  // --install: a colormap of the hack's own
    const char* visual;    // --visual NAME, or nullptr
    char message[256];     // for kFail: the line to print after "teatable: "
};

// Reads argv (argv[0] is the program's name) and the value of
// XSCREENSAVER_WINDOW (nullptr when unset). Every option is taken with one
// dash or two, as XScreenSaver's hacks take them. The window is
// --window-id's if given, else XSCREENSAVER_WINDOW's if set and not empty,
// else the root window with --root, or a window of the hack's own with
// --window (of the two, the last one given counts); anything else fails.
Options readOptions(int argc, char** argv, const char* environmentWindow);

// The largest X resource id: ids are 32-bit, whatever the width of the
// unsigned long that Xlib keeps them in.
constexpr std::uint32_t kLargestWindowId = 0xffffffffU;

// A window id as XScreenSaver and MATE write it: decimal, or hexadecimal
// after "0x" or "0X". False for anything else, for 0 and for values that no
// X resource id can take (more than 32 bits) or that Id cannot hold. Each
// digit is checked before it is added: nothing wraps, however narrow Id is
// (unsigned long is 32 bits on i386 and armhf, 64 on amd64).
template <typename Id>
bool parseWindowIdAs(const char* text, Id* id) {
    static_assert(!std::numeric_limits<Id>::is_signed, "an unsigned type");
    constexpr Id kLargest = std::numeric_limits<Id>::max() < kLargestWindowId
                                ? std::numeric_limits<Id>::max()
                                : static_cast<Id>(kLargestWindowId);
    unsigned int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    if (*text == '\0') {
        return false;
    }
    Id value = 0;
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
        if (value > (kLargest - digit) / base) {  // value * base + digit > kLargest
            return false;
        }
        value = static_cast<Id>(value * base + digit);
    }
    if (value == 0) {
        return false;
    }
    *id = value;
    return true;
}

// The same for the width Xlib keeps window ids in.
bool parseWindowId(const char* text, unsigned long* id);

// text as it may stand inside a one-line message, into out (size bytes,
// always terminated): printable ASCII as it is, a backslash doubled, and
// every other byte (newlines, escapes, other control bytes, bytes past
// ASCII) as \xNN; what does not fit is cut, at an escape's edge, with "...".
void showText(const char* text, char* out, std::size_t size);

// What --help prints: the options, their ranges and their defaults.
struct Usage {
    char text[4096];  // room for the longest translation
};
Usage usage();
