#include "settings_values.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kFullTurn = 360.0;

int clamped(int value, int lowest, int highest) {
    return value < lowest ? lowest : (value > highest ? highest : value);
}

// A number as the dialog shows it: three significant digits at most, no
// trailing zeros ("40", "30.3", "0.36").
struct Number {
    char text[16];
};

Number shown(double value) {
    Number number{};
    (void)std::snprintf(number.text, sizeof number.text, "%.3g", value);
    return number;
}

// "1 degree", "3 degrees", between the words before and after.
Label counted(const char* before, const Number& number, const char* unit, const char* after) {
    Label label{};
    const bool one = std::strcmp(number.text, "1") == 0;
    (void)std::snprintf(label.text, sizeof label.text, "%s%s %s%s%s", before, number.text, unit,
                        one ? "" : "s", after);
    return label;
}

}  // namespace

SaverSettings settingsFromStored(const StoredSettings& stored) {
    SaverSettings settings;
    if (stored.tick.present) {
        settings.tickMilliseconds = stored.tick.value;
    }
    if (stored.turn.present) {
        settings.degreesPerTick = static_cast<float>(stored.turn.value) / kTenthsPerDegree;
    }
    if (stored.frameRate.present) {
        settings.showFrameRate = stored.frameRate.value != 0;
    }
    return withinRanges(settings);
}

StoredSettings storedFromSettings(const SaverSettings& settings) {
    const SaverSettings kept = withinRanges(settings);
    return {{true, kept.tickMilliseconds},
            {true, static_cast<std::uint32_t>(turnPosition(kept.degreesPerTick))},
            {true, kept.showFrameRate ? 1U : 0U}};
}

int frameRatePosition(unsigned int tickMilliseconds) {
    SaverSettings settings;
    settings.tickMilliseconds = tickMilliseconds;
    return kFrameRateLeft + kFrameRateRight -
           static_cast<int>(withinRanges(settings).tickMilliseconds);
}

unsigned int tickFromFrameRatePosition(int position) {
    return static_cast<unsigned int>(kFrameRateLeft + kFrameRateRight -
                                     clamped(position, kFrameRateLeft, kFrameRateRight));
}

int turnPosition(float degreesPerTick) {
    SaverSettings settings;
    settings.degreesPerTick = degreesPerTick;
    return static_cast<int>(std::lround(withinRanges(settings).degreesPerTick * kTenthsPerDegree));
}

float turnFromPosition(int position) {
    return static_cast<float>(clamped(position, kTurnLeft, kTurnRight)) / kTenthsPerDegree;
}

Label frameRateLabel(unsigned int tickMilliseconds) {
    SaverSettings settings;
    settings.tickMilliseconds = tickMilliseconds;
    const unsigned int tick = withinRanges(settings).tickMilliseconds;
    return counted("", shown(kMillisecondsPerSecond / tick), "frame", " a second");
}

Label turnLabel(float degreesPerTick) {
    SaverSettings settings;
    settings.degreesPerTick = degreesPerTick;
    return counted("", shown(withinRanges(settings).degreesPerTick), "degree", " a frame");
}

Label wholeTurnLabel(const SaverSettings& settings) {
    const SaverSettings kept = withinRanges(settings);
    const double seconds =
        kFullTurn / kept.degreesPerTick * kept.tickMilliseconds / kMillisecondsPerSecond;
    return counted("A whole turn takes about ", shown(seconds), "second", ".");
}
