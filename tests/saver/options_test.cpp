// The hack's options, every form in one table: what each command line and
// XSCREENSAVER_WINDOW value makes of the hack's run.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "options.h"

namespace {

struct Row {
    const char* what;
    std::vector<std::string> arguments;  // after the program's name
    const char* environmentWindow;       // XSCREENSAVER_WINDOW, or nullptr when unset
    Action action;
    Target target;
    unsigned long window;
    const char* display;
    const char* message;  // for kFail: what the line must say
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
     ""},
    {"XScreenSaver: --root, decimal id",
     {"--root"},
     "27262983",
     Action::kRun,
     Target::kWindow,
     27262983,
     nullptr,
     ""},
    {"XScreenSaver settings: --root --window-id",
     {"--root", "--window-id", "0x2600005"},
     "0x2600005",
     Action::kRun,
     Target::kWindow,
     0x2600005,
     nullptr,
     ""},
    {"--window-id wins over the environment",
     {"--window-id", "0x100"},
     "0x200",
     Action::kRun,
     Target::kWindow,
     0x100,
     nullptr,
     ""},
    {"single-dash forms",
     {"-root", "-window-id", "4711", "-display", ":3"},
     nullptr,
     Action::kRun,
     Target::kWindow,
     4711,
     ":3",
     ""},
    {"upper-case hex",
     {"--window-id", "0XAbC"},
     nullptr,
     Action::kRun,
     Target::kWindow,
     0xabc,
     nullptr,
     ""},
    {"largest id",
     {"--window-id", "0xffffffff"},
     nullptr,
     Action::kRun,
     Target::kWindow,
     0xffffffffUL,
     nullptr,
     ""},
    {"--root alone: the root window",
     {"--root"},
     nullptr,
     Action::kRun,
     Target::kRoot,
     0,
     nullptr,
     ""},
    {"--root with an empty variable: the root window",
     {"--root"},
     "",
     Action::kRun,
     Target::kRoot,
     0,
     nullptr,
     ""},
    {"--display", {"--display", ":7", "--root"}, nullptr, Action::kRun, Target::kRoot, 0, ":7", ""},
    // Help, whatever else is there.
    {"help, two dashes", {"--help"}, nullptr, Action::kHelp, Target::kRoot, 0, nullptr, ""},
    {"help, one dash", {"-help"}, nullptr, Action::kHelp, Target::kRoot, 0, nullptr, ""},
    {"-h after other options",
     {"--root", "-h"},
     "0x10",
     Action::kHelp,
     Target::kRoot,
     0,
     nullptr,
     ""},
    // Everything else: one line, status 1.
    {"unknown option",
     {"--fps"},
     "0x10",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "unknown option '--fps'"},
    {"a bare word",
     {"root"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "unknown option 'root'"},
    {"--window-id without its value",
     {"--window-id"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "--window-id needs a value"},
    {"--display without its value",
     {"--root", "-display"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "-display needs a value"},
    {"malformed id",
     {"--window-id", "0xzz"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed window id '0xzz'"},
    {"trailing junk",
     {"--window-id", "12abc"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed window id '12abc'"},
    {"0x alone",
     {"--window-id", "0x"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed window id '0x'"},
    {"negative",
     {"--window-id", "-5"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed window id '-5'"},
    {"zero",
     {"--window-id", "0"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed window id '0'"},
    {"more than 32 bits",
     {"--window-id", "0x100000000"},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed window id '0x100000000'"},
    {"malformed variable",
     {},
     "window",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed XSCREENSAVER_WINDOW 'window'"},
    {"malformed variable with --root",
     {"--root"},
     " 0x10",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "malformed XSCREENSAVER_WINDOW ' 0x10'"},
    {"no window at all",
     {},
     nullptr,
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "no window to draw in"},
    {"an empty variable alone",
     {},
     "",
     Action::kFail,
     Target::kRoot,
     0,
     nullptr,
     "no window to draw in"},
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
    }
    if (row.action == Action::kFail) {
        const std::string message = got.message;
        EXPECT_NE(message.find(row.message), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << "more than one line: " << message;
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
         {"--root", "--window-id", "--display", "--help", "XSCREENSAVER_WINDOW"}) {
        EXPECT_NE(std::string(kUsage).find(option), std::string::npos) << option;
    }
}

}  // namespace
