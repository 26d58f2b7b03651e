// Command line and environment of the hack: see options.h.
#include "options.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "messages.h"

namespace {

// What --help prints, with the ranges and the defaults in its place holders:
// the delay's ends and default (microseconds), the default's frames a
// second, and the speed's ends and default (degrees).
constexpr char kUsageFormat[] =
    N_("Usage: teatable [--root | --window | --window-id ID] [--display NAME]\n"
       "                [--delay USECS] [--speed DEGREES] [--fps | --no-fps]\n"
       "                [--install | --noinstall] [--visual NAME] [--mono] [--pair]\n"
       "The Tea Table screen-saver hack for XScreenSaver, MATE and Xfce: the turning\n"
       "scene, drawn into the window it is given and following its size.\n"
       "\n"
       "  --root               draw in the window in XSCREENSAVER_WINDOW, or\n"
       "                       without it on the root window\n"
       "  --window             draw in the window in XSCREENSAVER_WINDOW, or\n"
       "                       without it in a window of its own\n"
       "  --window-id ID       draw in window ID (decimal, or hex after 0x)\n"
       "  --display NAME       the X display to use instead of $DISPLAY\n"
       "  --delay USECS        microseconds from one frame to the next, %u to\n"
       "                       %u (default %u: %.3g frames a second)\n"
       "  --speed DEGREES      degrees the scene turns each frame, %g to %g\n"
       "                       (default %g)\n"
       "  --fps, --no-fps      show the frame rate in the lower-left corner, or not\n"
       "  --install            a colormap of its own rather than the window's\n"
       "  --noinstall          the window's colormap (the default)\n"
       "  --visual NAME        the visual of a window of its own: a visual id;\n"
       "                       a window given keeps its own visual\n"
       "  --mono, --pair       taken, as every XScreenSaver hack takes them; they\n"
       "                       change nothing here (the scene is drawn in colour,\n"
       "                       once)\n"
       "  --help, -h           print this and exit\n"
       "Every option also takes one dash (-root, -fps). Of --root and --window the\n"
       "last one counts; values out of range are brought to the nearest end.\n"
       "\n"
       "Without --window-id the window comes from XSCREENSAVER_WINDOW, as the\n"
       "screen-saver daemons set it. Keys and the pointer belong to the daemon:\n"
       "the hack reads neither. SIGTERM, or the end of its window, ends it.\n");

constexpr unsigned int kMicrosecondsPerMillisecond = 1000;
constexpr double kMillisecondsPerSecond = 1000.0;

}  // namespace

Usage usage() {
    Usage help{};
    (void)std::snprintf(
        help.text, sizeof help.text, tr(kUsageFormat),
        kShortestTickMilliseconds * kMicrosecondsPerMillisecond,
        kLongestTickMilliseconds * kMicrosecondsPerMillisecond,
        kTickMilliseconds * kMicrosecondsPerMillisecond, kMillisecondsPerSecond / kTickMilliseconds,
        static_cast<double>(kSlowestDegreesPerTick), static_cast<double>(kFastestDegreesPerTick),
        static_cast<double>(kDegreesPerTick));
    return help;
}

namespace {

// The widest argument a message shows: the line stays one line of a terminal.
constexpr std::size_t kShownLimit = 64;

bool isOption(const char* argument, const char* name) {
    // Each option in both spellings: "--name" and XScreenSaver's older "-name".
    return std::strcmp(argument, name) == 0 || std::strcmp(argument, name + 1) == 0;
}

// "teatable: " + line.
Options failed(const char* line) {
    Options options = {};
    options.action = Action::kFail;
    (void)std::snprintf(options.message, sizeof options.message, "%s", line);
    return options;
}

// "teatable: " + format, where format holds one %s: the shown detail.
Options failed(const char* format, const char* detail) {
    Options options = {};
    options.action = Action::kFail;
    char shown[kShownLimit];
    showText(detail, shown, sizeof shown);
    (void)std::snprintf(options.message, sizeof options.message, format, shown);
    return options;
}

// A whole number of microseconds, as --delay takes it; values too large for
// any use come back as the largest.
bool parseMicroseconds(const char* text, std::uint64_t* microseconds) {
    constexpr std::uint64_t kCeiling = std::uint64_t{1} << 40U;
    if (*text == '\0') {
        return false;
    }
    std::uint64_t value = 0;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(*text - '0');
        if (value > kCeiling) {
            value = kCeiling;
        }
    }
    *microseconds = value;
    return true;
}

// Degrees a tick, as --speed takes it: digits with a fraction after a point
// or, as settings dialogs write it in some languages, a comma.
bool parseDegrees(const char* text, float* degrees) {
    constexpr double kCeiling = 1e6;
    double value = 0.0;
    double scale = 1.0;
    bool fraction = false;
    bool digits = false;
    for (; *text != '\0'; ++text) {
        const char c = *text;
        if ((c == '.' || c == ',') && !fraction) {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            const double digit = c - '0';
            if (fraction) {
                scale /= 10.0;
                value += digit * scale;
            } else if (value < kCeiling) {
                value = value * 10.0 + digit;
            }
        } else {
            return false;
        }
    }
    if (!digits) {
        return false;
    }
    *degrees = static_cast<float>(value);
    return true;
}

enum class Place : std::uint8_t { kNone, kRoot, kOwn };

}  // namespace

bool parseWindowId(const char* text, unsigned long* id) { return parseWindowIdAs(text, id); }

void showText(const char* text, char* out, std::size_t size) {
    if (size == 0) {
        return;
    }
    constexpr char kDigits[] = "0123456789abcdef";
    constexpr char kCut[] = "...";
    std::size_t used = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        char piece[5] = {};
        if (byte == '\\') {
            piece[0] = '\\';
            piece[1] = '\\';
        } else if (byte >= 0x20 && byte < 0x7f) {
            piece[0] = *c;
        } else {
            piece[0] = '\\';
            piece[1] = 'x';
            piece[2] = kDigits[byte >> 4U];
            piece[3] = kDigits[byte & 0xfU];
        }
        const std::size_t length = std::strlen(piece);
        // Room for this piece, and for "..." should more follow.
        const bool last = c[1] == '\0';
        if (used + length + (last ? 0 : sizeof kCut - 1) + 1 > size) {
            if (used + sizeof kCut <= size) {
                std::memcpy(out + used, kCut, sizeof kCut - 1);
                used += sizeof kCut - 1;
            }
            break;
        }
        std::memcpy(out + used, piece, length);
        used += length;
    }
    out[used] = '\0';
}

Options readOptions(int argc, char** argv, const char* environmentWindow) {
    Place place = Place::kNone;
    const char* windowText = nullptr;
    Options options = {};
    options.action = Action::kRun;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (isOption(argument, "--help") || std::strcmp(argument, "-h") == 0) {
            options = {};
            options.action = Action::kHelp;
            return options;
        }
        if (isOption(argument, "--root")) {
            place = Place::kRoot;
        } else if (isOption(argument, "--window")) {
            place = Place::kOwn;
        } else if (isOption(argument, "--fps")) {
            options.settings.showFrameRate = true;
        } else if (isOption(argument, "--no-fps")) {
            options.settings.showFrameRate = false;
        } else if (isOption(argument, "--install")) {
            options.installColormap = true;
        } else if (isOption(argument, "--noinstall")) {
            options.installColormap = false;
        } else if (isOption(argument, "--mono") || isOption(argument, "--pair")) {
            // Taken and without effect: see kUsageFormat.
        } else if (isOption(argument, "--window-id") || isOption(argument, "--display") ||
                   isOption(argument, "--delay") || isOption(argument, "--speed") ||
                   isOption(argument, "--visual")) {
            if (i + 1 == argc) {
                return failed(tr("%s needs a value (--help lists the options)"), argument);
            }
            const char* value = argv[++i];
            if (isOption(argument, "--window-id")) {
                windowText = value;
            } else if (isOption(argument, "--display")) {
                options.display = value;
            } else if (isOption(argument, "--visual")) {
                options.visual = value;
            } else if (isOption(argument, "--delay")) {
                std::uint64_t microseconds = 0;
                if (!parseMicroseconds(value, &microseconds)) {
                    return failed(tr("malformed --delay '%s' (microseconds, a whole number)"),
                                  value);
                }
                const std::uint64_t milliseconds = (microseconds + 500) / 1000;
                options.settings.tickMilliseconds =
                    milliseconds > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(milliseconds);
            } else if (!parseDegrees(value, &options.settings.degreesPerTick)) {
                return failed(tr("malformed --speed '%s' (degrees a frame, such as 3 or 4.5)"),
                              value);
            }
        } else {
            return failed(tr("unknown option '%s' (--help lists the options)"), argument);
        }
    }

    options.target = Target::kWindow;
    if (windowText != nullptr) {
        if (!parseWindowId(windowText, &options.window)) {
            return failed(tr("malformed window id '%s' (decimal, or hex after 0x)"), windowText);
        }
    } else if (environmentWindow != nullptr && *environmentWindow != '\0') {
        if (!parseWindowId(environmentWindow, &options.window)) {
            return failed(tr("malformed XSCREENSAVER_WINDOW '%s' (decimal, or hex after 0x)"),
                          environmentWindow);
        }
    } else if (place == Place::kRoot) {
        options.target = Target::kRoot;
    } else if (place == Place::kOwn) {
        options.target = Target::kOwnWindow;
    } else {
        return failed(tr("no window to draw in: give --root, --window or --window-id ID"));
    }
    return options;
}
