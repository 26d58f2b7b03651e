// Start-up pieces of main.cpp that the Windows screen saver's preview reuses.
#pragma once

// Switches on the render state, once the window and its GL context exist.
void initRendering();

// GLUT reshape callback: viewport over the whole window and a fresh projection.
void handleResize(int w, int h);
