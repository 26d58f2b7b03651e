// The saver's settings dialog: the frame rate, the turning speed and whether
// the frame rate is shown, kept per user in the registry (settings_store).
#pragma once

#include <windows.h>

// Shows the dialog, modal to the given window or, when that is no window,
// to the window in front, as Windows' own screen savers do it; OK stores
// what it shows, Cancel nothing. Returns 0 once it is closed, 1 when it
// could not be shown.
int runSettings(HWND owner);
