// The saver's preview: the turning scene inside the pane of Screen Saver
// Settings, at the pane's size, for as long as the pane lives.
#pragma once

#include <windows.h>

// Draws the scene in freeglut's window made a child of the pane before it is
// ever shown; returns only when the pane is no window or that fails (status
// 1, nothing shown), else ends the process with status 0 once the pane is gone.
int runPreview(char* program, HWND pane);
