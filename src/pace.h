// The numbers of the turning's pace, each written here once: the program's
// own pace, and the ranges in which the screen savers let a user set theirs.
// The code takes them from here, and CMake reads this file (cmake/Pace.cmake)
// for the files it writes from them: XScreenSaver's description of the hack,
// the man pages and the Windows README. Keep each on one line of the form
// `constexpr <type> <name> = <value>;`, a float with a point and an F (3.0F):
// the configure stops with a message where it cannot read one.
#pragma once

// The program's own pace, which the screen savers keep by default: a tick
// every kTickMilliseconds, the scene turning kDegreesPerTick a tick.
constexpr unsigned int kTickMilliseconds = 25;
constexpr float kDegreesPerTick = 3.0F;

// The screen savers' frame rate, as the delay between ticks.
constexpr unsigned int kShortestTickMilliseconds = 10;
constexpr unsigned int kLongestTickMilliseconds = 100;

// The screen savers' turning speed, degrees a tick.
constexpr float kSlowestDegreesPerTick = 0.5F;
constexpr float kFastestDegreesPerTick = 10.0F;

// Whether a screen saver draws the frame rate over the scene by default.
constexpr bool kShowFrameRate = false;
