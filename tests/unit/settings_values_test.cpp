// The Windows saver's settings as the registry keeps them and its dialog
// shows them (src/win/settings_values): what any stored value, absent, of
// another type or out of range, comes to; what is stored back; the trackbars'
// positions and the texts beside them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "win/settings_values.h"

namespace {

constexpr StoredNumber kAbsent{false, 0};

StoredNumber stored(std::uint32_t value) { return {true, value}; }

struct StoredCase {
    const char* name;
    StoredSettings stored;
    SaverSettings settings;  // what they come to
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

const StoredCase kStoredCases[] = {
    {"NothingStoredIsTheDefaults", {kAbsent, kAbsent, kAbsent}, {25, 3.0F, false}},
    {"EachValueStored", {stored(40), stored(55), stored(1)}, {40, 5.5F, true}},
    {"TheRangesEnds", {stored(10), stored(5), stored(0)}, {10, 0.5F, false}},
    {"TheRangesOtherEnds", {stored(100), stored(100), stored(1)}, {100, 10.0F, true}},
    {"EachValueBelowItsRange", {stored(9), stored(4), kAbsent}, {10, 0.5F, false}},
    {"ZeroIsTheLowestEnd", {stored(0), stored(0), stored(0)}, {10, 0.5F, false}},
    {"EachValueAboveItsRange", {stored(101), stored(101), kAbsent}, {100, 10.0F, false}},
    {"TheLargestNumbers",
     {stored(0xFFFFFFFFU), stored(0xFFFFFFFFU), stored(0xFFFFFFFFU)},
     {100, 10.0F, true}},
    {"AnyNonZeroShowsTheFrameRate", {kAbsent, kAbsent, stored(7)}, {25, 3.0F, true}},
    {"OnlyTheTick", {stored(50), kAbsent, kAbsent}, {50, 3.0F, false}},
    {"OnlyTheTurn", {kAbsent, stored(12), kAbsent}, {25, 1.2F, false}},
};

class StoredSettingsTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredSettingsTest, ComeToSettingsWithinTheirRanges) {
    const StoredCase& c = GetParam();
    const SaverSettings settings = settingsFromStored(c.stored);
    EXPECT_EQ(settings.tickMilliseconds, c.settings.tickMilliseconds);
    EXPECT_EQ(settings.degreesPerTick, c.settings.degreesPerTick);
    EXPECT_EQ(settings.showFrameRate, c.settings.showFrameRate);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, StoredSettingsTest, ::testing::ValuesIn(kStoredCases),
                         [](const ::testing::TestParamInfo<StoredCase>& info) {
                             return std::string(info.param.name);
                         });

void expectStored(const StoredSettings& got, std::uint32_t tick, std::uint32_t turn,
                  std::uint32_t frameRate) {
    EXPECT_TRUE(got.tick.present && got.turn.present && got.frameRate.present);
    EXPECT_EQ(got.tick.value, tick);
    EXPECT_EQ(got.turn.value, turn);
    EXPECT_EQ(got.frameRate.value, frameRate);
}

TEST(StoredSettings, AreWrittenWholeAndInRangeAndReadBackTheSame) {
    expectStored(storedFromSettings(SaverSettings{}), 25, 30, 0);
    expectStored(storedFromSettings({100, 0.5F, true}), 100, 5, 1);
    expectStored(storedFromSettings({4000, 72.0F, false}), 100, 100, 0);  // brought into range
    expectStored(storedFromSettings({3, std::nanf(""), true}), 10, 30, 1);
    expectStored(storedFromSettings({33, 2.74F, false}), 33, 27, 0);  // to the tenth shown

    // Every setting the dialog can make is read back as it was.
    for (unsigned int tick = kShortestTickMilliseconds; tick <= kLongestTickMilliseconds; ++tick) {
        for (int tenths = kTurnLeft; tenths <= kTurnRight; ++tenths) {
            for (const bool shown : {false, true}) {
                const SaverSettings settings{tick, turnFromPosition(tenths), shown};
                const SaverSettings back = settingsFromStored(storedFromSettings(settings));
                ASSERT_EQ(back.tickMilliseconds, tick);
                ASSERT_EQ(back.degreesPerTick, settings.degreesPerTick) << tenths;
                ASSERT_EQ(back.showFrameRate, shown);
            }
        }
    }
}

TEST(SettingsTrackbars, RunFromTheLowestFrameRateAndTurnOnTheLeft) {
    EXPECT_EQ(frameRatePosition(100), kFrameRateLeft);  // 10 frames a second
    EXPECT_EQ(frameRatePosition(10), kFrameRateRight);  // 100
    EXPECT_EQ(frameRatePosition(25), 85);               // the default, 40
    EXPECT_EQ(frameRatePosition(1000), kFrameRateLeft);
    EXPECT_EQ(frameRatePosition(0), kFrameRateRight);
    EXPECT_EQ(turnPosition(0.5F), kTurnLeft);
    EXPECT_EQ(turnPosition(10.0F), kTurnRight);
    EXPECT_EQ(turnPosition(3.0F), 30);
    EXPECT_EQ(turnPosition(2.74F), 27);
    EXPECT_EQ(turnPosition(-1.0F), kTurnLeft);
    EXPECT_EQ(turnPosition(std::nanf("")), 30);

    // Each position and back.
    for (int position = kFrameRateLeft; position <= kFrameRateRight; ++position) {
        ASSERT_EQ(frameRatePosition(tickFromFrameRatePosition(position)), position);
    }
    for (int position = kTurnLeft; position <= kTurnRight; ++position) {
        ASSERT_EQ(turnPosition(turnFromPosition(position)), position);
    }
    // A position past either end (a trackbar never gives one) is that end.
    EXPECT_EQ(tickFromFrameRatePosition(0), kLongestTickMilliseconds);
    EXPECT_EQ(tickFromFrameRatePosition(500), kShortestTickMilliseconds);
    EXPECT_EQ(turnFromPosition(0), kSlowestDegreesPerTick);
    EXPECT_EQ(turnFromPosition(500), kFastestDegreesPerTick);
}

struct LabelCase {
    SaverSettings settings;
    const char* frameRate;
    const char* turn;
    const char* wholeTurn;
};

void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << c.settings.tickMilliseconds << " ms, " << c.settings.degreesPerTick << " degrees";
}

// The English words, as the string table of src/win/settings.rc holds them.
const LabelWords kEnglish = {
    {"%s frame a second", "%s frames a second"},
    {"%s degree a frame", "%s degrees a frame"},
    {"A whole turn takes about %s second.", "A whole turn takes about %s seconds."},
    false,
    '.',
};

class SettingsLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(SettingsLabelTest, SayWhatTheSettingsMakeOfTheScene) {
    const LabelCase& c = GetParam();
    EXPECT_STREQ(frameRateLabel(c.settings.tickMilliseconds, kEnglish).text, c.frameRate);
    EXPECT_STREQ(turnLabel(c.settings.degreesPerTick, kEnglish).text, c.turn);
    EXPECT_STREQ(wholeTurnLabel(c.settings, kEnglish).text, c.wholeTurn);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsLabelTest,
    ::testing::Values(LabelCase{{25, 3.0F, false},
                                "40 frames a second",
                                "3 degrees a frame",
                                "A whole turn takes about 3 seconds."},
                      LabelCase{{10, 10.0F, false},
                                "100 frames a second",
                                "10 degrees a frame",
                                "A whole turn takes about 0.36 seconds."},
                      LabelCase{{100, 0.5F, false},
                                "10 frames a second",
                                "0.5 degrees a frame",
                                "A whole turn takes about 72 seconds."},
                      LabelCase{{33, 2.7F, false},
                                "30.3 frames a second",
                                "2.7 degrees a frame",
                                "A whole turn takes about 4.4 seconds."},
                      LabelCase{{12, 1.0F, false},
                                "83.3 frames a second",
                                "1 degree a frame",
                                "A whole turn takes about 4.32 seconds."},
                      LabelCase{{25, 9.0F, false},
                                "40 frames a second",
                                "9 degrees a frame",
                                "A whole turn takes about 1 second."},
                      // Out of range, as no trackbar gives them: what the saver would use.
                      LabelCase{{1, 0.1F, false},
                                "100 frames a second",
                                "0.5 degrees a frame",
                                "A whole turn takes about 7.2 seconds."},
                      LabelCase{{500, 40.0F, false},
                                "10 frames a second",
                                "10 degrees a frame",
                                "A whole turn takes about 3.6 seconds."}));

// Another language's words, as the string table gives them: its two forms,
// a plural rule whose singular takes every number up to 1 (French's), and a
// decimal comma.
TEST(SettingsLabelWordsTest, TakeTheFormAndTheSeparatorOfTheLanguage) {
    const LabelWords words = {
        {"%s image par seconde", "%s images par seconde"},
        {"%s degr\u00e9 par image", "%s degr\u00e9s par image"},
        {"Un tour complet prend environ %s seconde.", "Un tour complet prend environ %s secondes."},
        true,
        ','};
    const LabelCase cases[] = {
        {{25, 3.0F, false},
         "40 images par seconde",
         "3 degr\u00e9s par image",
         "Un tour complet prend environ 3 secondes."},
        {{33, 0.5F, false},
         "30,3 images par seconde",
         "0,5 degr\u00e9 par image",
         "Un tour complet prend environ 23,8 secondes."},
        {{25, 9.0F, false},
         "40 images par seconde",
         "9 degr\u00e9s par image",
         "Un tour complet prend environ 1 seconde."},
        {{12, 1.0F, false},
         "83,3 images par seconde",
         "1 degr\u00e9 par image",
         "Un tour complet prend environ 4,32 secondes."},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(frameRateLabel(c.settings.tickMilliseconds, words).text, c.frameRate);
        EXPECT_STREQ(turnLabel(c.settings.degreesPerTick, words).text, c.turn);
        EXPECT_STREQ(wholeTurnLabel(c.settings, words).text, c.wholeTurn);
    }
}

}  // namespace
