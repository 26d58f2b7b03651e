#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gl_recorder.h"
#include "input.h"
#include "rotation_timer.h"
#include "scene_fixture.h"

namespace {

using TimerTest = SceneFixture;

const std::vector<Call>& oneTick() {
    static const std::vector<Call> calls{{"glutPostRedisplay"},
                                         {"glutTimerFunc", {25, 0}, {}, addressOf(update)}};
    return calls;
}

// The angle after n ticks from the start: 3, 6, ..., 357, 360, 3, ...
float angleAfter(int n) { return static_cast<float>((3 * n - 1) % 360 + 1); }

TEST_F(TimerTest, EveryTickTurnsByThreeAsksForAFrameAndReArmsOnce) {
    for (int n = 1; n <= 1000; ++n) {
        clearCalls();
        update(0);
        ASSERT_EQ(_angle, angleAfter(n)) << "tick " << n;
        ASSERT_EQ(recordedCalls(), oneTick()) << "tick " << n;
    }
}

TEST_F(TimerTest, ATurnEndsAtExactly360AndTheNextTickIsThree) {
    for (int n = 0; n < 120; ++n) {
        update(0);
    }
    EXPECT_EQ(_angle, 360.0F);
    update(0);
    EXPECT_EQ(_angle, 3.0F);
}

TEST_F(TimerTest, PausedTicksKeepTheAngleButStillRedrawAndReArm) {
    _angle = 42.0F;
    animate = false;
    for (int n = 0; n < 50; ++n) {
        clearCalls();
        update(0);
        ASSERT_EQ(_angle, 42.0F);
        ASSERT_EQ(recordedCalls(), oneTick());
    }
}

TEST_F(TimerTest, EnterPausesAndResumesFromTheFrozenAngle) {
    for (int n = 0; n < 10; ++n) {
        update(0);
    }
    handleKeypress(13, 0, 0);
    for (int n = 0; n < 7; ++n) {
        update(0);
    }
    EXPECT_EQ(_angle, 30.0F);
    handleKeypress(13, 0, 0);
    update(0);
    EXPECT_EQ(_angle, 33.0F);
}

// A host's pace: the delay it re-arms with and the turn it adds each tick.
struct PaceCase {
    unsigned int milliseconds;
    float degrees;
    unsigned int delay;   // the delay in effect
    float afterTenTicks;  // the angle then, from 0
};

void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.milliseconds << " ms, " << c.degrees; }

class PaceTest : public SceneFixture, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(PaceTest, EveryTickTurnsByTheHostsStepAndReArmsAtItsDelay) {
    const PaceCase& c = GetParam();
    setPace(c.milliseconds, c.degrees);
    EXPECT_EQ(tickDelay(), c.delay);
    for (int n = 0; n < 10; ++n) {
        clearCalls();
        update(0);
        ASSERT_EQ(
            recordedCalls(),
            (std::vector<Call>{
                {"glutPostRedisplay"},
                {"glutTimerFunc", {static_cast<double>(c.delay), 0}, {}, addressOf(update)}}));
    }
    EXPECT_EQ(_angle, c.afterTenTicks);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, PaceTest,
    ::testing::Values(PaceCase{25, 3.0F, 25, 30.0F},     // the program's own
                      PaceCase{100, 0.5F, 100, 5.0F},    // slow and seldom
                      PaceCase{10, 10.0F, 10, 100.0F},   // fast and often
                      PaceCase{0, 3.0F, 1, 30.0F},       // no delay: 1 ms, never a busy loop
                      PaceCase{25, 37.0F, 25, 10.0F},    // past 360 it comes round: 370 - 360
                      PaceCase{25, -3.0F, 25, 0.0F},     // never backwards
                      PaceCase{25, 720.0F, 25, 360.0F},  // at most a whole turn a tick
                      PaceCase{25, std::nanf(""), 25, 0.0F}));

TEST_F(TimerTest, TheProgramsOwnPaceIsBackOnceAHostSetsIt) {
    setPace(100, 0.5F);
    setPace(kTickMilliseconds, kDegreesPerTick);
    for (int n = 1; n <= 121; ++n) {
        clearCalls();
        update(0);
        ASSERT_EQ(_angle, angleAfter(n)) << "tick " << n;
        ASSERT_EQ(recordedCalls(), oneTick()) << "tick " << n;
    }
}

}  // namespace
