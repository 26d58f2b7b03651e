// The Windows saver's settings as the registry keeps them and as its
// settings dialog shows them. Portable code, with registry values as plain
// numbers: the unit tests hold it to tables on any system, and the Windows
// side (settings_store, settings) only moves the numbers in and out.
#pragma once

#include <cstdint>

#include "saver/saver_settings.h"

// Per user: HKEY_CURRENT_USER\Software\<vendor>\<product>, as the version
// resource names them (res/teatable.rc).
constexpr char kSettingsKey[] = "Software\\Quarn Software\\Tea Table";

// Its values, each a REG_DWORD: the tick delay in milliseconds
// (kShortestTickMilliseconds to kLongestTickMilliseconds), the turn in tenths
// of a degree (kTurnLeft to kTurnRight, below), the frame rate shown (0 or 1).
constexpr char kTickValue[] = "TickMilliseconds";
constexpr char kTurnValue[] = "TenthDegreesPerTick";
constexpr char kFrameRateValue[] = "ShowFrameRate";

// A value as read from the registry: present only when it is a REG_DWORD of
// four bytes; absent when it is missing or of another type or size.
struct StoredNumber {
    bool present;
    std::uint32_t value;
};

struct StoredSettings {
    StoredNumber tick;
    StoredNumber turn;
    StoredNumber frameRate;
};

// The settings the stored values ask for: an absent value gives the default,
// a number out of its range the nearest end of it, any non-zero number shows
// the frame rate.
SaverSettings settingsFromStored(const StoredSettings& stored);

// The values that keep settings (brought into range first), all present.
StoredSettings storedFromSettings(const SaverSettings& settings);

// The dialog's trackbars. The frame rate's runs from the lowest rate on the
// left to the highest on the right: its position is the tick delay counted
// from the other end (kLongestTickMilliseconds at the left). The turn's
// position is tenths of a degree a tick, from kSlowestDegreesPerTick to
// kFastestDegreesPerTick.
constexpr int kFrameRateLeft = static_cast<int>(kShortestTickMilliseconds);
constexpr int kFrameRateRight = static_cast<int>(kLongestTickMilliseconds);
constexpr float kTenthsPerDegree = 10.0F;
// degrees (not negative) in whole tenths of a degree, to the nearest (std::lround
// is not constexpr).
constexpr int wholeTenths(float degrees) {
    const float tenths = degrees * kTenthsPerDegree;
    const int below = static_cast<int>(tenths);
    return tenths - static_cast<float>(below) < 0.5F ? below : below + 1;
}
constexpr int kTurnLeft = wholeTenths(kSlowestDegreesPerTick);
constexpr int kTurnRight = wholeTenths(kFastestDegreesPerTick);
// The trackbar steps by a tenth of a degree: its ends, and the default that
// Restore Defaults puts back, are whole tenths, so each reads back as itself.
constexpr bool isWholeTenths(float degrees) {
    return static_cast<float>(wholeTenths(degrees)) / kTenthsPerDegree == degrees;
}
static_assert(isWholeTenths(kSlowestDegreesPerTick) && isWholeTenths(kFastestDegreesPerTick) &&
                  isWholeTenths(kDegreesPerTick),
              "the turning speed's ends and default must be whole tenths of a degree");

int frameRatePosition(unsigned int tickMilliseconds);
unsigned int tickFromFrameRatePosition(int position);
int turnPosition(float degreesPerTick);
float turnFromPosition(int position);

// A line of the dialog's text, UTF-8.
struct Label {
    char text[128];
};

// The words of the labels in one language: each a printf format with one %s,
// where the number goes, for one and for more (gettext's two forms), as the
// screen saver's string table holds them in the user's language (English:
// src/win/settings.rc); which form
// a number takes (the catalogue's plural rule: English's singular is 1 alone,
// French's every number up to 1); the decimal separator the user's regional
// format writes.
struct LabelWords {
    const char* frameRate[2];  // "%s frame a second", "%s frames a second"
    const char* turn[2];       // "%s degree a frame", "%s degrees a frame"
    const char* wholeTurn[2];  // "A whole turn takes about %s second.", "... seconds."
    bool singularUpToOne;
    char decimalSeparator;
};

// "40 frames a second", "30.3 frames a second": the rate the tick delay gives.
Label frameRateLabel(unsigned int tickMilliseconds, const LabelWords& words);

// "3 degrees a frame", "1 degree a frame", "0.5 degrees a frame".
Label turnLabel(float degreesPerTick, const LabelWords& words);

// "A whole turn takes about 3 seconds.": the two together (about: a frame
// that takes longer than the tick delays the next).
Label wholeTurnLabel(const SaverSettings& settings, const LabelWords& words);
