#include "rotation_timer.h"

#include <GL/glut.h>

#include "scene_state.h"

namespace {
constexpr float kFullTurn = 360.0F;

// The pace in effect: the program's own unless a host set another.
unsigned int tickMilliseconds = kTickMilliseconds;
float degreesPerTick = kDegreesPerTick;
}  // namespace

void setPace(unsigned int milliseconds, float degrees) {
    tickMilliseconds = milliseconds < 1 ? 1 : milliseconds;
    if (!(degrees >= 0.0F)) {  // negative, or not a number
        degrees = 0.0F;
    }
    degreesPerTick = degrees > kFullTurn ? kFullTurn : degrees;
}

unsigned int tickDelay() { return tickMilliseconds; }

void update(int /*value*/) {
    if (animate) {
        _angle += degreesPerTick;
        // 360 itself stays; only past it does the angle come back round.
        if (_angle > kFullTurn) {
            _angle -= kFullTurn;
        }
    }
    // A frame on every tick, paused or not, so input changes still show.
    glutPostRedisplay();
    glutTimerFunc(tickMilliseconds, update, 0);
}
