// What a user may set on the two screen savers (the Linux hack, through
// XScreenSaver's and Xfce's settings; the Windows saver, through its
// settings dialog), their ranges and their defaults, which are the program's
// own pace. The program itself has no settings.
#pragma once

// The ranges and the defaults: kShortestTickMilliseconds to
// kLongestTickMilliseconds, kSlowestDegreesPerTick to kFastestDegreesPerTick,
// and the program's own pace.
#include "pace.h"

struct SaverSettings {
    unsigned int tickMilliseconds = kTickMilliseconds;
    float degreesPerTick = kDegreesPerTick;
    bool showFrameRate = kShowFrameRate;
};

// settings with each value brought into its range (a stored or typed value
// may be anything); a speed that is not a number becomes the default.
SaverSettings withinRanges(SaverSettings settings);

// Sets, for the scene about to start, the pace that settings ask for and,
// when they ask for it, the frame rate drawn over each frame.
void applySettings(const SaverSettings& settings);
