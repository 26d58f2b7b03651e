// Puts the scene state back to its start-up values and empties the call log
// before every test, so no test depends on what ran before it.
#pragma once

#include <gtest/gtest.h>

#include "gl_recorder.h"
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
        clearCalls();
    }
};
