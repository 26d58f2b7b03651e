// What a user may set on the two screen savers (the Linux hack, through
// XScreenSaver's and Xfce's settings; the Windows saver, through its
// settings dialog), their ranges and their defaults, which are the program's
// own pace. The program itself has no settings.
#pragma once

#include "rotation_timer.h"

// The frame rate, as the delay between ticks: 100 to 10 frames a second.
constexpr unsigned int kShortestTickMilliseconds = 10;
constexpr unsigned int kLongestTickMilliseconds = 100;

// The turning speed, degrees a tick.
constexpr float kSlowestDegreesPerTick = 0.5F;
constexpr float kFastestDegreesPerTick = 10.0F;

struct SaverSettings {
    unsigned int tickMilliseconds = kTickMilliseconds;
    float degreesPerTick = kDegreesPerTick;
    bool showFrameRate = false;
};

// settings with each value brought into its range (a stored or typed value
// may be anything); a speed that is not a number becomes the default.
SaverSettings withinRanges(SaverSettings settings);

// Sets, for the scene about to start, the pace that settings ask for and,
// when they ask for it, the frame rate drawn over each frame.
void applySettings(const SaverSettings& settings);
