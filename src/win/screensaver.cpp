// The screen-saver entry of teatable.scr, Windows only.
//
// Windows starts a screen saver as "<name>.scr /s" to run it, "/p <hwnd>" to
// draw it inside the preview pane of Screen Saver Settings, and "/c" or with
// no argument at all to show its settings. teatable.exe knows nothing of
// this: it hands its command line to GLUT untouched. teatable.scr is the same
// program behind this entry, which reads the command line in one place
// (saver_command) and hands each mode to its own file:
//   the saver     the program itself (teatableMain), full screen on the
//                 primary monitor, every other monitor black (black_monitors);
//   the preview   the turning scene at the pane's size, in freeglut's window
//                 made a child of the pane before it is ever shown (preview);
//   the settings  a dialog modal to the given window: the frame rate, the
//                 turning speed, the frame rate shown or not (settings),
//                 stored per user in the registry (settings_store).
// The saver and the preview take the stored settings before the scene starts.
#include <windows.h>

#include <cstdint>
#include <cstdlib>

#include "black_monitors.h"
#include "preview.h"
#include "program.h"
#include "saver/saver_settings.h"
#include "saver_command.h"
#include "settings.h"
#include "settings_store.h"

namespace {

// A window handle from the command line, where Windows writes it as a number.
HWND windowOf(std::uintptr_t handle) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a handle is a number there
    return reinterpret_cast<HWND>(handle);
}

// The program's main, unchanged, with no arguments of its own: GLUT puts its
// window full screen on the primary monitor.
int runSaver(char* program) {
    blackOutOtherMonitors();
    char* argv[] = {program, nullptr};
    return teatableMain(1, argv);
}

}  // namespace

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    const SaverCommand command = readSaverCommand(__argc, __argv);
    switch (command.mode) {
        case SaverMode::kSaver:
            applySettings(loadSettings());
            return runSaver(__argv[0]);
        case SaverMode::kPreview:
            applySettings(loadSettings());
            return runPreview(__argv[0], windowOf(command.window));
        case SaverMode::kSettings:
            return runSettings(windowOf(command.window));
        case SaverMode::kUnknown:
            break;
    }
    return 1;
}
