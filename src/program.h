// The program as its hosts run it. Each host (the program's own entry in
// src/app, the Windows screen saver, the browser page, the tests) owns the
// process entry and calls the program through these.
#pragma once

// main.cpp's main, under the name the core target gives it (src/CMakeLists.txt):
// the start-up sequence, ending in GLUT's event loop.
int teatableMain(int argc, char** argv);

// How a host that draws the scene in a window it is given (a screen saver's
// window, a settings dialog's preview pane) takes part in the start-up.
struct SceneHost {
    int width;  // the given window's size, pixels: the scene's first size
    int height;
    // Called just before GLUT creates its window: the host arranges for that
    // window to become a child of the given one, covering it.
    void (*adoptNextWindow)();
    // Called once GLUT's window exists: whether it became that child.
    bool (*windowAdopted)();
    // A GLUT timer callback that follows the given window (its size, its
    // end) and re-arms itself; armed once, watchMilliseconds ahead.
    void (*watch)(int value);
    unsigned int watchMilliseconds;
};

// The scene's start-up in a window a host gives it: the display mode, the
// window (as the host's child), the render state, drawing and reshaping,
// the first tick at the pace in effect (rotation_timer.h), the host's watch,
// and GLUT's event loop. No keyboard or pointer callback: input belongs to
// the host. Returns 1 at once, before any callback is registered, when
// GLUT's window did not become the host's child.
int runEmbeddedScene(int argc, char** argv, const SceneHost& host);

// Switches on the render state, once the window and its GL context exist.
void initRendering();

// GLUT reshape callback: viewport over the whole window and a fresh projection.
void handleResize(int w, int h);
