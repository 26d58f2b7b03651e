#include <GL/glut.h>
#include <gtest/gtest.h>

#include <algorithm>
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

// A host of the embedded scene whose steps join the recorded stream.
struct RecordingHost {
    static bool adopted;  // what windowAdopted answers
    static void adoptNextWindow() { recordCall("host.adoptNextWindow"); }
    static bool windowAdopted() {
        recordCall("host.windowAdopted");
        return adopted;
    }
    static void watch(int /*value*/) {}
};
bool RecordingHost::adopted = true;

SceneHost recordingHost(int width, int height, bool adopted) {
    RecordingHost::adopted = adopted;
    return SceneHost{width,
                     height,
                     RecordingHost::adoptNextWindow,
                     RecordingHost::windowAdopted,
                     RecordingHost::watch,
                     250};
}

// The stream up to the check that the window is the host's child.
std::vector<Call> expectedEmbeddedWindow(char** argv, int width, int height) {
    return {
        {"glutInit", {1}, {}, reinterpret_cast<std::uintptr_t>(argv)},
        {"glutInitDisplayMode", {18}},  // RGB | DOUBLE | DEPTH
        {"glutInitWindowSize", {static_cast<double>(width), static_cast<double>(height)}},
        {"host.adoptNextWindow"},
        {"glutCreateWindow", {}, "Quarn Software"},
        {"host.windowAdopted"},
    };
}

TEST_F(StartupTest, AnEmbeddedSceneDrawsAndTurnsInTheHostsChildWithoutInput) {
    char name[] = "teatable";
    char* argv[] = {name, nullptr};

    EXPECT_EQ(runEmbeddedScene(1, argv, recordingHost(400, 300, true)), 0);

    std::vector<Call> expected = expectedEmbeddedWindow(argv, 400, 300);
    for (const Call& c : expectedRenderState()) {
        expected.push_back(c);
    }
    const std::vector<Call> registrations{
        {"glutDisplayFunc", {}, {}, addressOf(drawScene)},
        {"glutReshapeFunc", {}, {}, addressOf(handleResize)},
        {"glutTimerFunc", {25, 0}, {}, addressOf(update)},  // the first tick
        {"glutTimerFunc", {250, 0}, {}, addressOf(RecordingHost::watch)},
        {"glutMainLoop"},
    };
    expected.insert(expected.end(), registrations.begin(), registrations.end());
    EXPECT_EQ(recordedCalls(), expected);
}

TEST_F(StartupTest, AnEmbeddedSceneWhoseWindowIsNotTheHostsChildStopsBeforeAnyCallback) {
    char name[] = "teatable";
    char* argv[] = {name, nullptr};

    EXPECT_EQ(runEmbeddedScene(1, argv, recordingHost(400, 300, false)), 1);
    EXPECT_EQ(recordedCalls(), expectedEmbeddedWindow(argv, 400, 300));
}

TEST_F(StartupTest, AnEmbeddedSceneStartsAtLeastOnePixelSquareAndAtTheHostsPace) {
    char name[] = "teatable";
    char* argv[] = {name, nullptr};
    setPace(100, 1.5F);

    EXPECT_EQ(runEmbeddedScene(1, argv, recordingHost(0, -4, true)), 0);

    const std::vector<Call>& calls = recordedCalls();
    ASSERT_GE(calls.size(), 3U);
    EXPECT_EQ(calls[2], Call("glutInitWindowSize", {1, 1}));
    const Call firstTick{"glutTimerFunc", {100, 0}, {}, addressOf(update)};
    EXPECT_EQ(std::count(calls.begin(), calls.end(), firstTick), 1);
}

TEST_F(StartupTest, TheProgramArmsItsFirstTickAtTheHostsPaceWhenOneIsSet) {
    char name[] = "teatable";
    char* argv[] = {name, nullptr};
    setPace(40, 3.0F);  // as the Windows saver does before it runs the program

    EXPECT_EQ(teatableMain(1, argv), 0);

    const std::vector<Call>& calls = recordedCalls();
    const Call firstTick{"glutTimerFunc", {40, 0}, {}, addressOf(update)};
    EXPECT_EQ(std::count(calls.begin(), calls.end(), firstTick), 1);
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
