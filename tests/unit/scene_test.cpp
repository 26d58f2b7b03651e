#include <GL/glut.h>
#include <gtest/gtest.h>

#include <vector>

#include "expected_scene.h"
#include "gl_recorder.h"
#include "scene.h"
#include "scene_fixture.h"

namespace {

using SceneTest = SceneFixture;

TEST_F(SceneTest, BoxHasSixFacesEachWithItsNormalAndCorners) {
    // Unequal half-extents off the origin, so a swapped axis or face shows.
    drawVolume(1.0F, 2.0F, 3.0F, 0.5F, 0.25F, 0.125F, 0.1F, 0.2F, 0.3F);
    EXPECT_EQ(recordedCalls(),
              expectedBox(1.0F, 2.0F, 3.0F, 0.5F, 0.25F, 0.125F, 0.1F, 0.2F, 0.3F));
}

TEST_F(SceneTest, EveryBoxFaceNormalPointsOutOfTheBoxAndItsCornersLieOnThatFace) {
    const float c[3] = {-1.0F, 0.5F, 2.0F};
    const float h[3] = {0.3F, 0.7F, 1.1F};
    drawVolume(c[0], c[1], c[2], h[0], h[1], h[2], 1.0F, 1.0F, 1.0F);
    const std::vector<Call>& calls = recordedCalls();
    int faces = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].fn != "glNormal3f") {
            continue;
        }
        ++faces;
        const std::vector<double>& n = calls[i].args;
        for (std::size_t v = i + 1; v <= i + 4; ++v) {
            ASSERT_LT(v, calls.size());
            ASSERT_EQ(calls[v].fn, "glVertex3f");
            for (int axis = 0; axis < 3; ++axis) {
                if (n[axis] != 0) {
                    // On the face the normal names: centre plus half-extent along it.
                    EXPECT_FLOAT_EQ(calls[v].args[axis], c[axis] + n[axis] * h[axis])
                        << "face " << faces << " vertex " << v - i;
                }
            }
        }
    }
    EXPECT_EQ(faces, 6);
    EXPECT_EQ(calls.back().fn, "glEnd");
}

TEST_F(SceneTest, SurfaceIsOneQuadInArgumentOrderWithNoNormal) {
    const float corners[4][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    drawSurface(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0.25F, 0.5F, 0.75F);
    EXPECT_EQ(recordedCalls(), expectedQuad(corners, 0.25F, 0.5F, 0.75F));
}

TEST_F(SceneTest, InitialFrameDrawsAllTwentyObjects) {
    drawScene();
    EXPECT_EQ(recordedCalls(), expectedFrame(kInitialView));
}

void overlayForTest() { recordCall("overlay"); }

TEST_F(SceneTest, AHostsOverlayIsDrawnOverTheFinishedFrameJustBeforeTheSwap) {
    setOverlay(overlayForTest);
    drawScene();
    std::vector<Call> expected = expectedFrame(kInitialView);
    ASSERT_EQ(expected.back(), Call("glutSwapBuffers"));
    expected.insert(expected.end() - 1, Call("overlay"));
    EXPECT_EQ(recordedCalls(), expected);

    clearCalls();
    setOverlay(nullptr);
    drawScene();
    EXPECT_EQ(recordedCalls(), expectedFrame(kInitialView));
}

struct Moved {
    const char* what;
    ViewState view;
};

void PrintTo(const Moved& m, std::ostream* os) { *os << m.what; }

class MovedSceneTest : public SceneFixture, public ::testing::WithParamInterface<Moved> {};

TEST_P(MovedSceneTest, FrameFollowsTheSceneState) {
    const ViewState& v = GetParam().view;
    kamerayukseklik = v.offset;
    konumx = v.tableX;
    konumz = v.tableZ;
    _angle = v.angle;
    drawScene();
    EXPECT_EQ(recordedCalls(), expectedFrame(v));
}

INSTANTIATE_TEST_SUITE_P(
    States, MovedSceneTest,
    ::testing::Values(Moved{"table_right", {-1.0F, 1.0F, 0.0F, 0.0F}},
                      Moved{"table_far_and_left", {-1.0F, -3.0F, -2.0F, 0.0F}},
                      Moved{"offset_up", {19.0F, 0.0F, 0.0F, 0.0F}},
                      Moved{"quarter_turn", {-1.0F, 0.0F, 0.0F, 90.0F}},
                      Moved{"all_at_once", {-4.0F, 7.0F, -11.0F, 357.0F}},
                      Moved{"off_grid_position", {-1.0F, 0.1F, -0.3F, 360.0F}}),
    [](const ::testing::TestParamInfo<Moved>& info) { return std::string(info.param.what); });

TEST_F(SceneTest, MovingTheTableGroupLeavesChairsAndFloorInPlace) {
    drawScene();
    const std::vector<Call> before = recordedCalls();
    clearCalls();
    konumx = 1.0F;
    drawScene();
    const std::vector<Call>& after = recordedCalls();
    ASSERT_EQ(before.size(), after.size());
    // The chairs (12 boxes of 33 calls) and the floor quad (7) come first
    // after the 12 calls of view and lights.
    const std::size_t fixedEnd = 12 + 12 * 33 + 7;
    for (std::size_t i = 0; i < fixedEnd; ++i) {
        EXPECT_EQ(before[i], after[i]) << "call " << i;
    }
    std::size_t moved = 0;
    for (std::size_t i = fixedEnd; i < after.size(); ++i) {
        if (after[i].fn == "glVertex3f" || after[i].fn == "glTranslatef") {
            // Computed in single precision from the moved centre.
            EXPECT_FLOAT_EQ(static_cast<float>(after[i].args[0]),
                            static_cast<float>(before[i].args[0] + 1.0))
                << "call " << i;
            EXPECT_EQ(after[i].args[1], before[i].args[1]) << "call " << i;
            EXPECT_EQ(after[i].args[2], before[i].args[2]) << "call " << i;
            ++moved;
        }
    }
    EXPECT_EQ(moved, 6U * 24U + 1U);  // six boxes' vertices and the teapot
}

TEST_F(SceneTest, ConsecutiveFramesAreIdentical) {
    konumx = 2.0F;
    konumz = 3.0F;
    drawScene();
    const std::vector<Call> first = recordedCalls();
    clearCalls();
    drawScene();
    EXPECT_EQ(recordedCalls(), first);
}

}  // namespace
