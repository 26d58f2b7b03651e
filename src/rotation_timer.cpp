#include "rotation_timer.h"

#include <GL/glut.h>

#include "scene_state.h"

namespace {
constexpr float kDegreesPerTick = 3.0F;  // 120 ticks a turn: 3 s at 25 ms a tick
constexpr float kFullTurn = 360.0F;
}  // namespace

void update(int /*value*/) {
    if (animate) {
        _angle += kDegreesPerTick;
        // 360 itself stays; only past it does the angle come back round.
        if (_angle > kFullTurn) {
            _angle -= kFullTurn;
        }
    }
    // A frame on every tick, paused or not, so input changes still show.
    glutPostRedisplay();
    glutTimerFunc(kTickMilliseconds, update, 0);
}
