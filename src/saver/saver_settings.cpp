#include "saver_settings.h"

#include <cmath>

#include "frame_rate.h"
#include "rotation_timer.h"
#include "scene.h"

SaverSettings withinRanges(SaverSettings settings) {
    if (settings.tickMilliseconds < kShortestTickMilliseconds) {
        settings.tickMilliseconds = kShortestTickMilliseconds;
    } else if (settings.tickMilliseconds > kLongestTickMilliseconds) {
        settings.tickMilliseconds = kLongestTickMilliseconds;
    }
    if (std::isnan(settings.degreesPerTick)) {
        settings.degreesPerTick = kDegreesPerTick;
    } else if (settings.degreesPerTick < kSlowestDegreesPerTick) {
        settings.degreesPerTick = kSlowestDegreesPerTick;
    } else if (settings.degreesPerTick > kFastestDegreesPerTick) {
        settings.degreesPerTick = kFastestDegreesPerTick;
    }
    return settings;
}

void applySettings(const SaverSettings& settings) {
    setPace(settings.tickMilliseconds, settings.degreesPerTick);
    setOverlay(settings.showFrameRate ? drawFrameRate : nullptr);
}
