// The scene as the tests expect to see it drawn: call streams built from the
// scene's own description (boxes by centre and half-extents, the light table),
// independently of the program's code.
#pragma once

#include <vector>

#include "gl_recorder.h"

struct ViewState {
    float offset;  // kamerayukseklik
    float tableX;  // konumx
    float tableZ;  // konumz
    float angle;   // _angle
};

constexpr ViewState kInitialView{-1.0F, 0.0F, 0.0F, 0.0F};

// One box: a colour, then six faces of one normal and four corners each.
std::vector<Call> expectedBox(float cx, float cy, float cz, float hx, float hy, float hz, float r,
                              float g, float b);

// One quad with the corners in the order given; no normal.
std::vector<Call> expectedQuad(const float corners[4][3], float r, float g, float b);

// One whole frame of the display callback.
std::vector<Call> expectedFrame(const ViewState& view);

// The six enables of the render state, in order.
std::vector<Call> expectedRenderState();

// The reshape callback's calls for a window of width w and height h, with the
// aspect ratio the projection must get.
std::vector<Call> expectedResize(int w, int h, double aspect);
