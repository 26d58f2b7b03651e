#include <gtest/gtest.h>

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

}  // namespace
