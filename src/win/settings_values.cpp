#include "settings_values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kFullTurn = 360.0;

int clamped(int value, int lowest, int highest) {
    return value < lowest ? lowest : (value > highest ? highest : value);
}

// A number as the dialog shows it: three significant digits at most, no
// trailing zeros ("40", "30.3", "0.36"), with the language's separator.
struct Number {
    double value;
    char text[16];
};

Number shown(double value, char decimalSeparator) {
    Number number{};
    (void)std::snprintf(number.text, sizeof number.text, "%.3g", value);
    number.value = std::strtod(number.text, nullptr);  // the number as shown, rounded
    char* point = std::strchr(number.text, '.');
    if (point != nullptr) {
        *point = decimalSeparator;
    }
    return number;
}

// The number in the form its count takes ("1 degree", "3 degrees").
Label counted(const char* const (&forms)[2], const Number& number, const LabelWords& words) {
    const bool singular = words.singularUpToOne ? number.value <= 1.0 : number.value == 1.0;
    Label label{};
    // The forms come from the string table, checked to take one %s each
    // (msgfmt --check holds every translation to the English's format).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    (void)std::snprintf(label.text, sizeof label.text, forms[singular ? 0 : 1], number.text);
#pragma GCC diagnostic pop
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

Label frameRateLabel(unsigned int tickMilliseconds, const LabelWords& words) {
    SaverSettings settings;
    settings.tickMilliseconds = tickMilliseconds;
    const unsigned int tick = withinRanges(settings).tickMilliseconds;
    return counted(words.frameRate, shown(kMillisecondsPerSecond / tick, words.decimalSeparator),
                   words);
}

Label turnLabel(float degreesPerTick, const LabelWords& words) {
    SaverSettings settings;
    settings.degreesPerTick = degreesPerTick;
    return counted(words.turn, shown(withinRanges(settings).degreesPerTick, words.decimalSeparator),
                   words);
}

Label wholeTurnLabel(const SaverSettings& settings, const LabelWords& words) {
    const SaverSettings kept = withinRanges(settings);
    const double seconds =
        kFullTurn / kept.degreesPerTick * kept.tickMilliseconds / kMillisecondsPerSecond;
    return counted(words.wholeTurn, shown(seconds, words.decimalSeparator), words);
}
