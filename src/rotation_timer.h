// The rotation timer: the program's only source of continuous redrawing.
#pragma once

// The program's own pace: kTickMilliseconds, kDegreesPerTick.
#include "pace.h"

// GLUT timer callback: turns the scene while animate is on, asks for a frame
// and re-arms itself. The value (always 0) is not used.
void update(int value);

// A screen saver's pace, from its settings, set before its scene starts; the
// program itself never sets one and keeps the pace above. The delay is taken
// as at least 1 ms, the turn as 0 to 360 degrees a tick.
void setPace(unsigned int tickMilliseconds, float degreesPerTick);

// The delay between ticks in effect, milliseconds.
unsigned int tickDelay();
