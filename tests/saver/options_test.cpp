// The hack's options, every form in one table: what each command line and
// XSCREENSAVER_WINDOW value makes of the hack's run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "options.h"

namespace {

// What a run draws with: the pace, the frame rate, the colormap, the visual.
struct How {
    unsigned int tickMilliseconds = 25;
    float degreesPerTick = 3.0F;
    bool showFrameRate = false;
    bool installColormap = false;
    const char* visual = nullptr;
};

struct Row {
    const char* what;
    std::vector<std::string> arguments;  // after the program's name
    const char* environmentWindow;       // XSCREENSAVER_WINDOW, or nullptr when unset
    Action action;
    Target target;
    unsigned long window;
    const char* display;
    const char* message;  // for kFail: what the line must say
    How how;              // for kRun
};

const Row kRows[] = {
    // How the daemons and the settings dialogs start a hack.
    {"MATE: no argument, hex id",
     {},
     "0x1a00007",
     Action::kRun,
     Target::kWindow,
     0x1a00007,
     nullptr,
     "",
     {}},
    {"XScreenSaver: --root, decimal id",
     {"--root"},
     "27262983",
     Action::kRun,
     Target::kWindow,
     27262983,
     nullptr,
     "",
     {}},
    {"XScreenSaver settings: --root --window-id",
     {"--root", "--window-id", "0x2600005"},
     "0x2600005",
     Action::kRun,
     Target::kWindow,
     0x2600005,
     nullptr,
     "",
     {}},
    {"--window-id wins over the environment",
     {"--window-id", "0x100"},
     "0x200",
     Action::kRun,
     Target::kWindow,
     0x100,
     nullptr,
     "",
     {}},
    {"single-dash forms",
     {"-root", "-window-id", "4711", "-display", ":3"},
     nullptr,
     Action::kRun,
     Target::kWindow,
     4711,
     ":3",
     "",
     {}},
    {"upper-case hex",
     {"--window-id", "0XAbC"},
     nullptr,
     Action::kRun,
     Target::kWindow,
     0xabc,
     nullptr,
     "",
     {}},
    {"largest id",
     {"--window-id", "0xffffffff"},
     nullptr,
     Action::kRun,
     Target::kWindow,
     0xffffffffUL,
     nullptr,
     "",
     {}},
    {"--root alone: the root window",
     {"--root"},
     nullptr,
     Action::kRun,
     Target::kRoot,
     0,
     nullptr,
     "",
     {}},
    {"--root with an empty variable: the root window",
     {"--root"},
     "",
     Action::kRun,
     Target::kRoot,
     0,
     nullptr,
     "",
     {}},
    {"--display",
     {"--display", ":7", "--root"},
     nullptr,
     Action::kRun,
     Target::kRoot,
     0,
     ":7",
     "",
     {}},
    // XScreenSaver's options, as stock hacks take them.
    {"the defaults: the program's own pace, no frame rate",
     {"--root"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     {25, 3.0F, false, false, nullptr}},
    {"--fps",
     {"--root", "--fps"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     How{25, 3.0F, true}},
    {"one dash: -fps",
     {"-root", "-fps"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     How{25, 3.0F, true}},
    {"--no-fps after --fps",
     {"--fps", "--root", "--no-fps"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     How{25, 3.0F, false}},
    {"--fps after -no-fps",
     {"-no-fps", "--fps"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     How{25, 3.0F, true}},
    {"--delay in microseconds, as the settings write it",
     {"--root", "--delay", "100000"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     How{100, 3.0F}},
    {"-delay rounds to the nearest millisecond",
     {"-delay", "33333"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     How{33, 3.0F}},
    {"--delay 0, as stock hacks' fastest: 0 ms, the range's end later",
     {"--delay", "0"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     How{0, 3.0F}},
    {"a --delay too large for anything",
     {"--delay", "99999999999999999999999"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     How{1099511628, 3.0F}},
    {"--speed",
     {"--speed", "0.5"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     How{25, 0.5F}},
    {"-speed whole",
     {"-speed", "10"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     How{25, 10.0F}},
    {"--speed with a decimal comma",
     {"--speed", "4,5"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     How{25, 4.5F}},
    {"--speed as printf writes it",
     {"--speed", "7.250000"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     How{25, 7.25F}},
    {"--speed .5",
     {"--speed", ".5"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     How{25, 0.5F}},
    {"every setting at once, the last of each counting",
     {"--root", "--delay", "50000", "--fps", "--speed", "1", "--delay", "10000", "--speed", "9.5"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     How{10, 9.5F, true}},
    {"--install",
     {"--root", "--install"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     How{25, 3.0F, false, true}},
    {"-noinstall after -install",
     {"-install", "-noinstall"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     How{25, 3.0F, false, false}},
    {"--visual",
     {"--root", "--visual", "TrueColor"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     How{25, 3.0F, false, false, "TrueColor"}},
    {"-visual id",
     {"-visual", "0x21", "--window"},
     nullptr,
     Action::kRun,
     Target::kOwnWindow,
     0,
     nullptr,
     "",
     How{25, 3.0F, false, false, "0x21"}},
    {"--mono and --pair change nothing",
     {"--mono", "--root", "-pair", "-mono", "--pair"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     {}},
    {"--window: the window in the environment",
     {"--window"},
     "0x10",
     Action::kRun,
     Target::kWindow,
     0x10,
     nullptr,
     "",
     {}},
    {"--window alone: a window of its own",
     {"--window"},
     nullptr,
     Action::kRun,
     Target::kOwnWindow,
     0,
     nullptr,
     "",
     {}},
    {"--window after --root: a window of its own",
     {"--root", "-window"},
     "",
     Action::kRun,
     Target::kOwnWindow,
     0,
     nullptr,
     "",
     {}},
    {"--root after --window: the root window",
     {"-window", "--root"},
     nullptr,
     Action::kRun,
     Target::kRoot,
     0,
     nullptr,
     "",
     {}},
    {"--window-id wins over --window",
     {"--window", "--window-id", "77"},
     nullptr,
     Action::kRun,
     Target::kWindow,
     77,
     nullptr,
     "",
     {}},
    // Help, whatever else is there.
    {"help, two dashes", {"--help"}, nullptr, Action::kHelp, Target::kRoot, 0, nullptr, "", {}},
    {"help, one dash", {"-help"}, nullptr, Action::kHelp, Target::kRoot, 0, nullptr, "", {}},
    {"-h after other options",
     {"--root", "-h"},
     "0x10",
     Action::kHelp,
     Target::kRoot,
     0,
     nullptr,
     "",
     {}},
    // Everything else: one line, status 1.
    {"unknown option",
     {"--frames"},
     "0x10",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "unknown option '--frames'",
     {}},
    {"an unknown option with a newline and an escape, shown escaped",
     {"--x\nteatable: \x1b[2Jfine"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "unknown option '--x\\x0ateatable: \\x1b[2Jfine'",
     {}},
    {"a backslash is doubled, so that escapes stay unambiguous",
     {"--window-id", "\\x41"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed window id '\\\\x41'",
     {}},
    {"bytes past ASCII and DEL are shown escaped",
     {"-\x9b\x7f\xc3\xa9"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "unknown option '-\\x9b\\x7f\\xc3\\xa9'",
     {}},
    {"a long argument is cut at an escape's edge",
     {std::string(58, 'a') + "\t\t"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "unknown option 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...'",
     {}},
    {"a malformed variable with control bytes",
     {},
     "0x1\r\x07",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed XSCREENSAVER_WINDOW '0x1\\x0d\\x07'",
     {}},
    {"--delay without its value",
     {"--root", "--delay"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "--delay needs a value",
     {}},
    {"-speed without its value",
     {"-speed"},
     "0x10",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "-speed needs a value",
     {}},
    {"--visual without its value",
     {"--visual"},
     "0x10",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "--visual needs a value",
     {}},
    {"a --delay that is no number",
     {"--delay", "fast"},
     "0x10",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed --delay 'fast'",
     {}},
    {"a negative --delay",
     {"--delay", "-5"},
     "0x10",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed --delay '-5'",
     {}},
    {"a --delay with a fraction",
     {"--delay", "2.5"},
     "0x10",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed --delay '2.5'",
     {}},
    {"an empty --delay",
     {"--delay", ""},
     "0x10",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed --delay ''",
     {}},
    {"a --speed that is no number",
     {"--speed", "3x"},
     "0x10",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed --speed '3x'",
     {}},
    {"a --speed with two points",
     {"--speed", "1.2.3"},
     "0x10",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed --speed '1.2.3'",
     {}},
    {"a --speed of a point alone",
     {"--speed", "."},
     "0x10",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed --speed '.'",
     {}},
    {"a negative --speed",
     {"--speed", "-1"},
     "0x10",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed --speed '-1'",
     {}},
    {"a bare word",
     {"root"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "unknown option 'root'",
     {}},
    {"--window-id without its value",
     {"--window-id"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "--window-id needs a value",
     {}},
    {"--display without its value",
     {"--root", "-display"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "-display needs a value",
     {}},
    {"malformed id",
     {"--window-id", "0xzz"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed window id '0xzz'",
     {}},
    {"trailing junk",
     {"--window-id", "12abc"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed window id '12abc'",
     {}},
    {"0x alone",
     {"--window-id", "0x"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed window id '0x'",
     {}},
    {"negative",
     {"--window-id", "-5"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed window id '-5'",
     {}},
    {"zero",
     {"--window-id", "0"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed window id '0'",
     {}},
    {"more than 32 bits",
     {"--window-id", "0x100000000"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed window id '0x100000000'",
     {}},
    {"malformed variable",
     {},
     "window",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed XSCREENSAVER_WINDOW 'window'",
     {}},
    {"malformed variable with --root",
     {"--root"},
     " 0x10",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed XSCREENSAVER_WINDOW ' 0x10'",
     {}},
    {"no window at all",
     {},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "no window to draw in: give --root, --window or --window-id ID",
     {}},
    {"an empty variable alone",
     {},
     "",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "no window to draw in",
     {}},
};

// Names the row in test listings instead of its bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.what; }

class OptionsTest : public ::testing::TestWithParam<Row> {};

TEST_P(OptionsTest, EachFormGivesItsRun) {
    const Row& row = GetParam();
    std::vector<std::string> words = {"teatable"};
    words.insert(words.end(), row.arguments.begin(), row.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    const Options got =
        readOptions(static_cast<int>(words.size()), argv.data(), row.environmentWindow);
    ASSERT_EQ(got.action, row.action) << got.message;
    if (row.action == Action::kRun) {
        EXPECT_EQ(got.target, row.target);
        EXPECT_EQ(got.window, row.window);
        EXPECT_STREQ(got.display, row.display);
        EXPECT_EQ(got.settings.tickMilliseconds, row.how.tickMilliseconds);
        EXPECT_EQ(got.settings.degreesPerTick, row.how.degreesPerTick);
        EXPECT_EQ(got.settings.showFrameRate, row.how.showFrameRate);
        EXPECT_EQ(got.installColormap, row.how.installColormap);
        EXPECT_STREQ(got.visual, row.how.visual);
    }
    if (row.action == Action::kFail) {
        const std::string message = got.message;
        EXPECT_NE(message.find(row.message), std::string::npos) << message;
        for (const char c : message) {
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << "byte " << int{byte} << " in " << message;
        }
    }
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    std::string name;
    for (const char* c = info.param.what; *c != '\0'; ++c) {
        const bool alphanumeric =
            (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        if (alphanumeric) {
            name += *c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Forms, OptionsTest, ::testing::ValuesIn(kRows), rowName);

TEST(OptionsHelpTest, UsageNamesEveryOption) {
    for (const char* option :
         {"--root", "--window-id", "--display", "--help", "XSCREENSAVER_WINDOW", "--window ",
          "--delay", "--speed", "--fps", "--no-fps", "--install", "--noinstall", "--visual",
          "--mono", "--pair"}) {
        EXPECT_NE(std::string(usage().text).find(option), std::string::npos) << option;
    }
}

// The help gives the ranges and the defaults that the hack applies (pace.h),
// and all of it: nothing cut at the end of its buffer.
TEST(OptionsHelpTest, UsageGivesTheRangesAndTheDefaults) {
    const std::string text = usage().text;
    // Microseconds, as --delay takes them, and frames a second.
    char delay[128];
    (void)std::snprintf(delay, sizeof delay,
                        "next, %u to\n%23s%u (default %u: %.3g frames a second)",
                        kShortestTickMilliseconds * 1000, "", kLongestTickMilliseconds * 1000,
                        kTickMilliseconds * 1000, 1000.0 / kTickMilliseconds);
    EXPECT_NE(text.find(delay), std::string::npos) << delay << " in\n" << text;
    char speed[128];
    (void)std::snprintf(speed, sizeof speed, "each frame, %g to %g\n%23s(default %g)",
                        static_cast<double>(kSlowestDegreesPerTick),
                        static_cast<double>(kFastestDegreesPerTick), "",
                        static_cast<double>(kDegreesPerTick));
    EXPECT_NE(text.find(speed), std::string::npos) << speed << " in\n" << text;
    const std::string end = "ends it.\n";
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    EXPECT_LT(text.size() + 1, sizeof(Usage::text));
}

// A window id parsed for a given width of unsigned integer: what it makes of
// text, or 0 for "refused".
struct IdCase {
    const char* text;
    std::uint64_t as64;  // into 64 bits (unsigned long on amd64)
    std::uint32_t as32;  // into 32 bits (unsigned long on i386, armhf)
    std::uint16_t as16;  // into 16 bits: the same rule for any width
};

void PrintTo(const IdCase& c, std::ostream* os) { *os << c.text; }

template <typename Id>
std::uint64_t parsedAs(const char* text) {
    Id id = 0;
    return parseWindowIdAs<Id>(text, &id) ? id : 0;
}

class WindowIdWidthTest : public ::testing::TestWithParam<IdCase> {};

TEST_P(WindowIdWidthTest, NothingWrapsWhateverTheWidth) {
    const IdCase& c = GetParam();
    EXPECT_EQ(parsedAs<std::uint64_t>(c.text), c.as64);
    EXPECT_EQ(parsedAs<std::uint32_t>(c.text), c.as32);
    EXPECT_EQ(parsedAs<std::uint16_t>(c.text), c.as16);
    unsigned long id = 0;
    EXPECT_EQ(parseWindowId(c.text, &id) ? id : 0, c.as64) << "unsigned long";
}

INSTANTIATE_TEST_SUITE_P(
    Widths, WindowIdWidthTest,
    ::testing::Values(
        IdCase{"0x1a00007", 0x1a00007, 0x1a00007, 0}, IdCase{"65535", 65535, 65535, 65535},
        IdCase{"0xffff", 0xffff, 0xffff, 0xffff},
        IdCase{"65536", 65536, 65536, 0},        // 16 bits: 6553 * 10 + 6 would wrap to 0
        IdCase{"0x10001", 0x10001, 0x10001, 0},  // would wrap to 1
        IdCase{"4294967295", 0xffffffff, 0xffffffff, 0},
        IdCase{"0xffffffff", 0xffffffff, 0xffffffff, 0},
        // Past 32 bits: in 32 bits, x * 16 + 1 wraps to 1, a window id that looks right.
        IdCase{"0x100000001", 0, 0, 0}, IdCase{"4294967297", 0, 0, 0},
        IdCase{"0x1000000000000001", 0, 0, 0},  // would wrap 64 bits too
        IdCase{"18446744073709551617", 0, 0, 0},
        IdCase{"0x00000000000000000000000000ff", 0xff, 0xff, 0xff},  // zeros: no wrap
        IdCase{"0", 0, 0, 0}, IdCase{"0x", 0, 0, 0}));

TEST(ShowTextTest, EveryBufferEndsInsideItsSizeAndHoldsNoControlByte) {
    const std::string text = "ab\ncd\x1b[31m\\" + std::string(40, 'z');
    for (std::size_t size = 1; size < 80; ++size) {
        std::vector<char> out(size + 1, '#');
        showText(text.c_str(), out.data(), size);
        EXPECT_EQ(out[size], '#') << "wrote past " << size;
        const std::size_t length = std::strlen(out.data());
        ASSERT_LT(length, size);
        for (std::size_t i = 0; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(out[i]);
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << size;
        }
    }
    char whole[128];
    showText(text.c_str(), whole, sizeof whole);
    EXPECT_EQ(std::string(whole), "ab\\x0acd\\x1b[31m\\\\" + std::string(40, 'z'));
}

}  // namespace
