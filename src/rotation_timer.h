// The rotation timer: the program's only source of continuous redrawing.
#pragma once

// GLUT timer callback: turns the scene while animate is on, asks for a frame
// and re-arms itself. The value (always 0) is not used.
void update(int value);

// The program's own pace: a tick every 25 ms, 3 degrees a tick (a turn in 3 s).
constexpr unsigned int kTickMilliseconds = 25;
constexpr float kDegreesPerTick = 3.0F;

// A screen saver's pace, from its settings, set before its scene starts; the
// program itself never sets one and keeps the pace above. The delay is taken
// as at least 1 ms, the turn as 0 to 360 degrees a tick.
void setPace(unsigned int tickMilliseconds, float degreesPerTick);

// The delay between ticks in effect, milliseconds.
unsigned int tickDelay();
