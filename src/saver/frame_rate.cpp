#include "frame_rate.h"

#include <GL/freeglut.h>

#include <cstdio>

namespace {

constexpr int kSecond = 1000;  // milliseconds
constexpr int kMargin = 8;     // pixels from the window's left and bottom edges
void* const kFont = GLUT_BITMAP_HELVETICA_12;

bool started = false;
int countStart = 0;  // milliseconds: when the frames counted began
int frames = 0;      // frames since then
char text[32] = "FPS: -";

}  // namespace

void countFrame(int nowMilliseconds) {
    if (!started) {
        started = true;
        countStart = nowMilliseconds;
        frames = 0;
        return;
    }
    ++frames;
    const int elapsed = nowMilliseconds - countStart;
    if (elapsed >= kSecond) {
        (void)std::snprintf(text, sizeof text, "FPS: %.1f",
                            static_cast<double>(frames) * kSecond / elapsed);
        countStart = nowMilliseconds;
        frames = 0;
    }
}

const char* frameRateText() { return text; }

void resetFrameRate() {
    started = false;
    countStart = 0;
    frames = 0;
    (void)std::snprintf(text, sizeof text, "FPS: -");
}

void drawFrameRate() {
    countFrame(glutGet(GLUT_ELAPSED_TIME));

    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, viewport[2], 0.0, viewport[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // A black shadow one pixel down and right, then white: readable on the
    // red floor and on the black background alike.
    const auto* const shown = reinterpret_cast<const unsigned char*>(text);
    glColor3f(0.0F, 0.0F, 0.0F);
    glRasterPos2i(kMargin + 1, kMargin - 1);
    glutBitmapString(kFont, shown);
    glColor3f(1.0F, 1.0F, 1.0F);
    glRasterPos2i(kMargin, kMargin);
    glutBitmapString(kFont, shown);

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}
