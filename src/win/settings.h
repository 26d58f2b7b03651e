// The saver's settings box: Tea Table has no settings; the box says so and
// lists the keys.
#pragma once

#include <windows.h>

// Shows the box, owned by the given window or, without one, by the window in
// front, as Windows' own screen savers do it. Returns 0 once it is closed.
int runSettings(HWND owner);
