// Puts the scene state, and the pace and overlay a host may set, back to
// their start-up values and empties the call log before every test, so no
// test depends on what ran before it.
#pragma once

#include <gtest/gtest.h>

#include "gl_recorder.h"
#include "rotation_timer.h"
#include "scene.h"
#include "scene_state.h"

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        kamerayukseklik = -1.0F;
        animate = true;
        konumx = 0.0F;
        konumz = 0.0F;
        mousex = 0;
        mousey = 0;
        _angle = 0.0F;
        setPace(kTickMilliseconds, kDegreesPerTick);
        setOverlay(nullptr);
        clearCalls();
    }
};
