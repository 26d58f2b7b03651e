// The saver's settings in the registry, per user (settings_values: where,
// which values, and how they are read).
#pragma once

#include <windows.h>

#include "saver/saver_settings.h"

// The stored settings, each missing or unusable value taken as its default,
// each number brought into its range; all defaults when nothing is stored.
SaverSettings loadSettings();

// Stores settings; ERROR_SUCCESS, or the registry's error.
LSTATUS storeSettings(const SaverSettings& settings);
