// The rotation timer: the program's only source of continuous redrawing.
#pragma once

// GLUT timer callback: turns the scene while animate is on, asks for a frame
// and re-arms itself. The value (always 0) is not used.
void update(int value);

// Delay between ticks, milliseconds.
constexpr unsigned int kTickMilliseconds = 25;
