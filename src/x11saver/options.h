// The hack's command line and environment, read in one place: where to draw
// and on which display, or the one line that says why not. Plain C++, no X:
// the unit tests hold it against a table of every form.
#pragma once

#include <cstdint>

enum class Action : std::uint8_t { kRun, kHelp, kFail };

// kRoot draws on the root window itself (--root with no XSCREENSAVER_WINDOW).
enum class Target : std::uint8_t { kRoot, kWindow };

struct Options {
    Action action;
    Target target;         // for kRun
    unsigned long window;  // for kRun with kWindow: the X window id
    const char* display;   // --display NAME, or nullptr for $DISPLAY
    char message[160];     // for kFail: the line to print after "teatable: "
};

// Reads argv (argv[0] is the program's name) and the value of
// XSCREENSAVER_WINDOW (nullptr when unset). The window is --window-id's if
// given, else XSCREENSAVER_WINDOW's if set and not empty, else the root
// window with --root; anything else fails.
Options readOptions(int argc, char** argv, const char* environmentWindow);

// A window id as XScreenSaver and MATE write it: decimal, or hexadecimal
// after "0x" or "0X". False for anything else, for 0 and for values that no
// X resource id can take (more than 32 bits).
bool parseWindowId(const char* text, unsigned long* id);

// What --help prints.
extern const char kUsage[];
