// Scene rendering: the two primitives and the display callback.
#pragma once

// One axis-aligned box with per-face normals, given by its centre and
// half-extents; leaves (0, -1, 0) as the current normal.
void drawVolume(float x, float y, float z, float halfX, float halfY, float halfZ, float red,
                float green, float blue);

// One flat quadrilateral with the corners in argument order; sets no normal.
void drawSurface(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                 float z3, float x4, float y4, float z4, float red, float green, float blue);

// GLUT display callback: draws the whole scene from the scene state.
void drawScene();

// A screen saver's drawing over each finished frame (its frame rate), which
// drawScene calls just before it swaps the buffers; it must leave GL's
// matrices, enables and current colour as it found them. The program itself
// sets none. nullptr takes it away.
void setOverlay(void (*drawOverlay)());
