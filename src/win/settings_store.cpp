#include "settings_store.h"

#include "settings_values.h"

namespace {

StoredNumber readNumber(HKEY key, const char* name) {
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD size = sizeof value;
    // Anything but a REG_DWORD of four bytes (a longer value does not fit
    // and fails) counts as not stored.
    const LSTATUS status =
        RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) {
        return {false, 0};
    }
    return {true, value};
}

LSTATUS writeNumber(HKEY key, const char* name, const StoredNumber& number) {
    const DWORD value = number.value;
    return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                         sizeof value);
}

}  // namespace

SaverSettings loadSettings() {
    StoredSettings stored{{false, 0}, {false, 0}, {false, 0}};
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        stored.tick = readNumber(key, kTickValue);
        stored.turn = readNumber(key, kTurnValue);
        stored.frameRate = readNumber(key, kFrameRateValue);
        RegCloseKey(key);
    }
    return settingsFromStored(stored);
}

LSTATUS storeSettings(const SaverSettings& settings) {
    const StoredSettings stored = storedFromSettings(settings);
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr,
                                    REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    status = writeNumber(key, kTickValue, stored.tick);
    if (status == ERROR_SUCCESS) {
        status = writeNumber(key, kTurnValue, stored.turn);
    }
    if (status == ERROR_SUCCESS) {
        status = writeNumber(key, kFrameRateValue, stored.frameRate);
    }
    RegCloseKey(key);
    return status;
}
