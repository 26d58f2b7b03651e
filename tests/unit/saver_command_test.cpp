// The screen saver's command line (src/win/saver_command), every form of it
// in one table: what Windows sends, the spellings it allows, and what is not
// a command.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "win/saver_command.h"

void PrintTo(SaverMode mode, std::ostream* os) {
    switch (mode) {
        case SaverMode::kSaver:
            *os << "saver";
            break;
        case SaverMode::kPreview:
            *os << "preview";
            break;
        case SaverMode::kSettings:
            *os << "settings";
            break;
        case SaverMode::kUnknown:
            *os << "unknown";
            break;
    }
}

namespace {

struct CommandCase {
    const char* name;
    std::vector<const char*> arguments;  // after the program's name
    SaverMode mode;
    std::uintptr_t window;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

constexpr std::uintptr_t kLargest = std::numeric_limits<std::uintptr_t>::max();
const std::string kLargestHandle = std::to_string(kLargest);
const std::string kTooLargeHandle = kLargestHandle + "0";

const CommandCase kCommands[] = {
    // No argument: the settings box, owned by the window in front.
    {"NoArgumentShowsTheSettings", {}, SaverMode::kSettings, 0},

    {"SlashS", {"/s"}, SaverMode::kSaver, 0},
    {"DashS", {"-s"}, SaverMode::kSaver, 0},
    {"UpperS", {"/S"}, SaverMode::kSaver, 0},
    {"UpperDashS", {"-S"}, SaverMode::kSaver, 0},
    {"SWithAHandleIgnoresIt", {"/s", "1234"}, SaverMode::kSaver, 0},
    {"SWithAColonIgnoresWhatFollows", {"/s:1234"}, SaverMode::kSaver, 0},
    {"SWithAnEmptyColon", {"/s:"}, SaverMode::kSaver, 0},
    {"SFollowedByMore", {"/s", "extra", "words"}, SaverMode::kSaver, 0},

    {"PreviewWithTheHandleNext", {"/p", "1234"}, SaverMode::kPreview, 1234},
    {"PreviewWithAColon", {"/p:1234"}, SaverMode::kPreview, 1234},
    {"PreviewUpperDash", {"-P", "1234"}, SaverMode::kPreview, 1234},
    {"PreviewColonWinsOverTheNextArgument", {"/p:12", "34"}, SaverMode::kPreview, 12},
    {"PreviewWithLeadingZeros", {"/p", "007"}, SaverMode::kPreview, 7},
    {"PreviewLargestHandle", {"/p", kLargestHandle.c_str()}, SaverMode::kPreview, kLargest},
    {"PreviewWithoutAHandle", {"/p"}, SaverMode::kUnknown, 0},
    {"PreviewWithAnEmptyColon", {"/p:"}, SaverMode::kUnknown, 0},
    {"PreviewWithAnEmptyHandle", {"/p", ""}, SaverMode::kUnknown, 0},
    {"PreviewWithLetters", {"/p", "abc"}, SaverMode::kUnknown, 0},
    {"PreviewWithColonLetters", {"/p:notanumber"}, SaverMode::kUnknown, 0},
    {"PreviewWithTrailingLetters", {"/p", "12x"}, SaverMode::kUnknown, 0},
    {"PreviewWithASign", {"/p", "+12"}, SaverMode::kUnknown, 0},
    {"PreviewNegative", {"/p", "-12"}, SaverMode::kUnknown, 0},
    {"PreviewWithSpaces", {"/p", " 12"}, SaverMode::kUnknown, 0},
    {"PreviewHexadecimal", {"/p", "0x1234"}, SaverMode::kUnknown, 0},
    {"PreviewOfWindowZero", {"/p", "0"}, SaverMode::kUnknown, 0},
    {"PreviewHandleTooLarge", {"/p", kTooLargeHandle.c_str()}, SaverMode::kUnknown, 0},

    {"SettingsAlone", {"/c"}, SaverMode::kSettings, 0},
    {"SettingsUpper", {"/C"}, SaverMode::kSettings, 0},
    {"SettingsDash", {"-c"}, SaverMode::kSettings, 0},
    {"SettingsWithAColon", {"/c:1234"}, SaverMode::kSettings, 1234},
    {"SettingsWithTheHandleNext", {"/c", "1234"}, SaverMode::kSettings, 1234},
    {"SettingsWithABadHandleHasNoOwner", {"/c:notanumber"}, SaverMode::kSettings, 0},
    {"SettingsWithAnEmptyColon", {"/c:"}, SaverMode::kSettings, 0},

    {"UnknownLetter", {"/x"}, SaverMode::kUnknown, 0},
    {"PasswordIsNotTaken", {"/a", "1234"}, SaverMode::kUnknown, 0},
    {"PlainWord", {"s"}, SaverMode::kUnknown, 0},
    {"PlainWords", {"hello", "world"}, SaverMode::kUnknown, 0},
    {"EmptyArgument", {""}, SaverMode::kUnknown, 0},
    {"SlashAlone", {"/"}, SaverMode::kUnknown, 0},
    {"DashAlone", {"-"}, SaverMode::kUnknown, 0},
    {"DoubleSlash", {"//s"}, SaverMode::kUnknown, 0},
    {"DoubleDash", {"--s"}, SaverMode::kUnknown, 0},
    {"TwoLetters", {"/sc"}, SaverMode::kUnknown, 0},
    {"WholeWord", {"/save"}, SaverMode::kUnknown, 0},
    {"ColonWithoutALetter", {"/:1234"}, SaverMode::kUnknown, 0},
    {"HandleAlone", {"1234"}, SaverMode::kUnknown, 0},
};

class SaverCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(SaverCommandTest, ReadsTheModeAndTheWindow) {
    const CommandCase& c = GetParam();
    std::vector<const char*> argv{"teatable.scr"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    argv.push_back(nullptr);
    const SaverCommand command = readSaverCommand(static_cast<int>(argv.size()) - 1, argv.data());
    EXPECT_EQ(command.mode, c.mode);
    EXPECT_EQ(command.window, c.window);
}

INSTANTIATE_TEST_SUITE_P(EveryForm, SaverCommandTest, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<CommandCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
