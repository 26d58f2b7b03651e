// freeglut's window made a child of the window the hack is given, from its
// very creation: it is never a top-level window, so no window manager ever
// sees it and nothing of it is ever mapped on the root window.
#pragma once

#include <X11/Xlib.h>

// The window the hack draws in, as X describes it.
struct HostWindow {
    Window window;
    int width;
    int height;
    VisualID visual;
    Colormap colormap;
    bool isRoot;  // the root window itself: see adoptNextWindow
};

// True when this executable's XCreateWindow is the one libraries call (the
// hook below works); false means freeglut would make a top-level window.
bool childWindowHookActive();

// The next window freeglut creates on the root window (glutCreateWindow's)
// is made instead a child of host, at (0, 0) and host's size, in host's
// visual and colormap where a GL configuration with freeglut's display mode
// has that visual, and selecting no keyboard or pointer events, so that
// input goes where it would go without the hack. When host is the root
// window itself, the child is override-redirect (no window manager takes it)
// and stacked below every other window, as the root window's own picture is.
void adoptNextWindow(const HostWindow& window);

// The window adopted so far, or None.
Window adoptedWindow();

// For a window of the hack's own (no window given): freeglut's window is
// made in visual where a GL configuration with freeglut's display mode has
// it, as adoptNextWindow does it in the given window's visual.
void preferVisual(VisualID visual);
