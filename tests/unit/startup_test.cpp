#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "expected_scene.h"
#include "gl_recorder.h"
#include "input.h"
#include "program.h"
#include "rotation_timer.h"
#include "scene.h"
#include "scene_fixture.h"

namespace {

using StartupTest = SceneFixture;

TEST_F(StartupTest, MainRunsTheStartUpSequenceInOrder) {
    char name[] = "teatable";
    char display[] = "-display";
    char where[] = ":7";
    char* argv[] = {name, display, where, nullptr};

    EXPECT_EQ(teatableMain(3, argv), 0);

    std::vector<Call> expected{
        {"glutInit", {3}, {}, reinterpret_cast<std::uintptr_t>(argv)},
        {"glutInitDisplayMode", {18}},  // RGB | DOUBLE | DEPTH
        {"glutCreateWindow", {}, "Quarn Software"},
        {"glutSetCursor", {GLUT_CURSOR_NONE}},
        {"glutFullScreen"},
    };
    for (const Call& c : expectedRenderState()) {
        expected.push_back(c);
    }
    const std::vector<Call> registrations{
        {"glutDisplayFunc", {}, {}, addressOf(drawScene)},
        {"glutKeyboardFunc", {}, {}, addressOf(handleKeypress)},
        {"glutSpecialFunc", {}, {}, addressOf(processSpecialKeys)},
        {"glutReshapeFunc", {}, {}, addressOf(handleResize)},
        {"glutPassiveMotionFunc", {}, {}, addressOf(processMousePassiveMotion)},
        {"glutTimerFunc", {25, 0}, {}, addressOf(update)},  // the first tick
        {"glutMainLoop"},
    };
    expected.insert(expected.end(), registrations.begin(), registrations.end());
    EXPECT_EQ(recordedCalls(), expected);
}

TEST_F(StartupTest, RenderStateIsTheSixEnablesAndNothingElse) {
    initRendering();
    EXPECT_EQ(recordedCalls(), expectedRenderState());
}

struct ResizeCase {
    int w, h;
    int viewportH;  // the height the viewport gets
    double aspect;
};

void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.w << "x" << c.h; }

class ResizeTest : public SceneFixture, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeTest, LoadsAFreshProjectionOverTheWholeWindow) {
    const ResizeCase& c = GetParam();
    handleResize(c.w, c.h);
    EXPECT_EQ(recordedCalls(), expectedResize(c.w, c.viewportH, c.aspect));
    ASSERT_EQ(recordedCalls().size(), 4U);
    EXPECT_TRUE(std::isfinite(recordedCalls()[3].args[1]));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ResizeTest,
    ::testing::Values(ResizeCase{1920, 1080, 1080, 1920.0 / 1080.0},
                      ResizeCase{800, 400, 400, 2.0},  // twice as wide: exactly 2
                      ResizeCase{1, 1, 1, 1.0}, ResizeCase{1080, 1920, 1920, 1080.0 / 1920.0},
                      ResizeCase{640, 0, 1, 640.0}));  // collapsed window: height 1

TEST_F(StartupTest, EveryResizeReplacesTheProjectionRatherThanMultiplyingOntoIt) {
    handleResize(800, 600);
    handleResize(1920, 1080);
    std::vector<Call> expected = expectedResize(800, 600, 800.0 / 600.0);
    for (const Call& c : expectedResize(1920, 1080, 1920.0 / 1080.0)) {
        expected.push_back(c);
    }
    EXPECT_EQ(recordedCalls(), expected);
}

}  // namespace
