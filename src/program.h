// The program as its hosts run it. Each host (the program's own entry in
// src/app, the Windows screen saver, the browser page, the tests) owns the
// process entry and calls the program through these.
#pragma once

// main.cpp's main, under the name the core target gives it (src/CMakeLists.txt):
// the start-up sequence, ending in GLUT's event loop.
int teatableMain(int argc, char** argv);

// Switches on the render state, once the window and its GL context exist.
void initRendering();

// GLUT reshape callback: viewport over the whole window and a fresh projection.
void handleResize(int w, int h);
