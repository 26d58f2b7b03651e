#include <GL/glut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame_rate.h"
#include "gl_recorder.h"
#include "rotation_timer.h"
#include "saver_settings.h"
#include "scene.h"
#include "scene_fixture.h"

namespace {

class SaverTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        resetFrameRate();
    }
};

struct RangeCase {
    SaverSettings given;
    unsigned int tickMilliseconds;  // what is kept
    float degreesPerTick;
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.given.tickMilliseconds << " ms, " << c.given.degreesPerTick << " degrees";
}

class SettingsRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SettingsRangeTest, EachValueIsBroughtIntoItsRange) {
    const RangeCase& c = GetParam();
    const SaverSettings kept = withinRanges(c.given);
    EXPECT_EQ(kept.tickMilliseconds, c.tickMilliseconds);
    EXPECT_EQ(kept.degreesPerTick, c.degreesPerTick);
    EXPECT_EQ(kept.showFrameRate, c.given.showFrameRate);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SettingsRangeTest,
    ::testing::Values(RangeCase{SaverSettings{}, 25, 3.0F},  // the defaults: the program's pace
                      RangeCase{{10, 0.5F, true}, 10, 0.5F},
                      RangeCase{{100, 10.0F, false}, 100, 10.0F},
                      RangeCase{{0, 0.0F, false}, 10, 0.5F}, RangeCase{{9, 0.4F, false}, 10, 0.5F},
                      RangeCase{{101, 10.5F, true}, 100, 10.0F},
                      RangeCase{{4000000000U, -7.0F, false}, 100, 0.5F},
                      RangeCase{{40, std::nanf(""), false}, 40, 3.0F},
                      RangeCase{{40, INFINITY, false}, 40, 10.0F}));

TEST(SaverSettingsDefaults, AreTheProgramsOwnPaceWithoutTheFrameRate) {
    const SaverSettings defaults;
    EXPECT_EQ(defaults.tickMilliseconds, kTickMilliseconds);
    EXPECT_EQ(defaults.degreesPerTick, kDegreesPerTick);
    EXPECT_FALSE(defaults.showFrameRate);
}

TEST_F(SaverTest, AppliedSettingsSetThePaceAndTheFrameRateOverTheScene) {
    applySettings(SaverSettings{100, 0.5F, true});
    EXPECT_EQ(tickDelay(), 100U);
    update(0);
    EXPECT_EQ(_angle, 0.5F);

    clearCalls();
    drawScene();
    const std::vector<Call>& calls = recordedCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), Call("glutSwapBuffers"));
    const Call text{"glutBitmapString", {}, "FPS: -"};
    EXPECT_EQ(std::count(calls.begin(), calls.end(), text), 2);  // shadow, then the text

    applySettings(SaverSettings{});
    EXPECT_EQ(tickDelay(), 25U);
    clearCalls();
    drawScene();
    EXPECT_EQ(std::count(recordedCalls().begin(), recordedCalls().end(), text), 0);
}

// Frames drawn every interval from 0, the text after the last.
struct RateCase {
    int interval;  // milliseconds between frames
    int frames;
    const char* text;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.frames << " every " << c.interval; }

class FrameRateTest : public SaverTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(FrameRateTest, IsCountedOverWholeSeconds) {
    const RateCase& c = GetParam();
    for (int n = 0; n < c.frames; ++n) {
        countFrame(n * c.interval);
    }
    EXPECT_STREQ(frameRateText(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, FrameRateTest,
    ::testing::Values(RateCase{25, 1, "FPS: -"},      // nothing to count yet
                      RateCase{25, 40, "FPS: -"},     // 975 ms: not a second yet
                      RateCase{25, 41, "FPS: 40.0"},  // 40 frames in the first 1000 ms
                      RateCase{100, 11, "FPS: 10.0"}, RateCase{10, 101, "FPS: 100.0"},
                      RateCase{30, 35, "FPS: 33.3"},    // 34 frames in 1020 ms
                      RateCase{2000, 2, "FPS: 0.5"},    // a slow frame counts over its time
                      RateCase{25, 80, "FPS: 40.0"}));  // the second second not yet over

TEST_F(SaverTest, TheFrameRateIsDrawnInTheLowerLeftCornerAndGlsStateIsGivenBack) {
    setViewportAnswer(1920, 1080);
    setElapsedTimeAnswer(0);
    drawFrameRate();
    clearCalls();
    setViewportAnswer(1920, 1080);
    setElapsedTimeAnswer(1000);
    for (int n = 0; n < 39; ++n) {
        countFrame(25 * (n + 1));
    }
    drawFrameRate();  // the 40th frame, a second after the first

    const std::vector<Call> expected{
        {"glutGet", {GLUT_ELAPSED_TIME}},
        {"glGetIntegerv", {GL_VIEWPORT}},
        {"glPushAttrib", {GL_ENABLE_BIT | GL_CURRENT_BIT}},
        {"glDisable", {GL_LIGHTING}},
        {"glDisable", {GL_DEPTH_TEST}},
        {"glMatrixMode", {GL_PROJECTION}},
        {"glPushMatrix"},
        {"glLoadIdentity"},
        {"glOrtho", {0, 1920, 0, 1080, -1, 1}},
        {"glMatrixMode", {GL_MODELVIEW}},
        {"glPushMatrix"},
        {"glLoadIdentity"},
        {"glColor3f", {0, 0, 0}},
        {"glRasterPos2i", {9, 7}},
        {"glutBitmapString", {}, "FPS: 40.0"},
        {"glColor3f", {1, 1, 1}},
        {"glRasterPos2i", {8, 8}},
        {"glutBitmapString", {}, "FPS: 40.0"},
        {"glPopMatrix"},
        {"glMatrixMode", {GL_PROJECTION}},
        {"glPopMatrix"},
        {"glMatrixMode", {GL_MODELVIEW}},
        {"glPopAttrib"},
    };
    EXPECT_EQ(recordedCalls(), expected);
}

}  // namespace
