// The screen saver's command line, as Windows writes it. Portable code, with
// window handles as plain numbers: the unit tests hold it to a table of every
// form on any system, and the Windows entry turns a number back into a window.
#pragma once

#include <cstdint>

enum class SaverMode : std::uint8_t {
    kSaver,     // run, full screen
    kPreview,   // draw inside the preview pane of Screen Saver Settings
    kSettings,  // show the settings box
    kUnknown,   // an argument this program does not take: end with status 1
};

struct SaverCommand {
    SaverMode mode;
    std::uintptr_t window;  // the preview pane, or the settings box's owner; 0: none
};

// Reads the arguments after the program's name (argv[0]).
SaverCommand readSaverCommand(int argc, const char* const* argv);
