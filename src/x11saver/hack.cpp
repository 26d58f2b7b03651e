// The Linux screen-saver host: the XScreenSaver hack that XScreenSaver,
// mate-screensaver and xfce4-screensaver run, installed as
// /usr/libexec/xscreensaver/teatable.
//
// A daemon starts it with the window to draw in, in XSCREENSAVER_WINDOW or
// after --window-id, and ends it with SIGTERM. It draws the program's turning
// scene (the same initRendering, drawScene, handleResize and update, started
// through runEmbeddedScene) in a child of that window, covering it exactly and
// following its size (child_window.h says how that child is made), at the
// pace and with the frame rate its options ask for (the savers' settings,
// src/saver). It registers no keyboard or pointer callback: input belongs to
// the daemon or to the settings dialog that shows the preview. It ends with
// status 0 when its window is destroyed, at once on SIGTERM (the default
// action), and with status 1 and one line on stderr when its options or its
// window are wrong, before it draws anything anywhere. With --window and no
// window given, it draws in a window of its own, as XScreenSaver's hacks do.
#include <GL/glut.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "child_window.h"
#include "messages.h"
#include "options.h"
#include "program.h"
#include "saver_settings.h"

namespace {

// How often the host window's size and life are looked at, milliseconds.
constexpr unsigned int kWatchMilliseconds = 100;

// A window of the hack's own (--window, no window given): XScreenSaver's
// hacks open theirs at this size.
constexpr int kOwnWidth = 1280;
constexpr int kOwnHeight = 720;

// The hack's own connection: it watches the host window (freeglut's
// connection hands events for windows it does not own to nobody).
Display* watch = nullptr;
HostWindow host = {};

// Prints "teatable: <message>" on stderr; the status of a hack that fails.
int fail(const char* message) {
    (void)std::fprintf(stderr, "teatable: %s\n", message);
    return 1;
}

int (*defaultErrorHandler)(Display*, XErrorEvent*) = nullptr;
bool probing = false;  // an X error now is the answer to a probe
bool probeFailed = false;

// Whether window still exists, asked on the watch connection.
bool windowExists(Window window) {
    probing = true;
    probeFailed = false;
    XWindowAttributes attributes;
    const Status status = XGetWindowAttributes(watch, window, &attributes);
    probing = false;
    return status != 0 && !probeFailed;
}

// Every X error goes through here. Once the window is gone, freeglut's next
// buffer swap fails (BadDrawable or a GLX error, which Xlib's default handler
// would report and end with status 1): that is the window's end, and the
// hack's, with status 0. Any other error is Xlib's default handler's.
int onXError(Display* display, XErrorEvent* error) {
    if (probing) {
        probeFailed = true;
        return 0;
    }
    const Window mine = adoptedWindow() != None ? adoptedWindow() : host.window;
    if (display != watch && !windowExists(mine)) {
        std::_Exit(0);
    }
    return defaultErrorHandler(display, error);
}

// The window as X describes it, or false when id names no window the scene
// can be drawn in. Its size changes and its end are watched from now on.
bool readHostWindow(Window id) {
    probing = true;
    probeFailed = false;
    XSelectInput(watch, id, StructureNotifyMask);
    XWindowAttributes attributes;
    const Status status = XGetWindowAttributes(watch, id, &attributes);
    XSync(watch, False);
    probing = false;
    if (status == 0 || probeFailed || attributes.c_class != InputOutput) {
        return false;
    }
    host = {id,
            attributes.width,
            attributes.height,
            XVisualIDFromVisual(attributes.visual),
            attributes.colormap,
            id == attributes.root};
    return true;
}

// GLUT timer callback: the scene follows the host window's size, and ends
// with it.
void watchHost(int /*value*/) {
    while (XPending(watch) > 0) {
        XEvent event;
        XNextEvent(watch, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == host.window) {
            std::exit(0);
        }
        if (event.type == ConfigureNotify && event.xconfigure.window == host.window &&
            (event.xconfigure.width != host.width || event.xconfigure.height != host.height)) {
            host.width = event.xconfigure.width;
            host.height = event.xconfigure.height;
            glutReshapeWindow(host.width, host.height);
        }
    }
    glutTimerFunc(kWatchMilliseconds, watchHost, 0);
}

// The start-up's part of the host: freeglut's window is made a child of the
// given one, and it is checked that it became one.
void adoptGivenWindow() { adoptNextWindow(host); }

bool givenWindowAdopted() {
    const Window window = adoptedWindow();
    if (window == None) {
        return false;
    }
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    probing = true;
    probeFailed = false;
    const Status status = XQueryTree(watch, window, &root, &parent, &children, &count);
    probing = false;
    if (children != nullptr) {
        XFree(children);
    }
    return status != 0 && !probeFailed && parent == host.window;
}

// A window of the hack's own: freeglut's top-level window as it makes it (in
// the visual asked for, where there is one), which the window manager frames
// and GLUT itself follows; closing it ends the hack, with status 0.
void ownWindow() {}
bool ownWindowMade() { return glutGetWindow() != 0; }
void watchNothing(int /*value*/) {}

}  // namespace

int main(int argc, char** argv) {
    useUserLanguage();
    const Options options = readOptions(argc, argv, std::getenv("XSCREENSAVER_WINDOW"));
    if (options.action == Action::kHelp) {
        (void)std::fputs(usage().text, stdout);
        return 0;
    }
    if (options.action == Action::kFail) {
        return fail(options.message);
    }
    if (!childWindowHookActive()) {
        return fail(tr("built without its window hook: it would draw in a window of its own"));
    }

    watch = XOpenDisplay(options.display);
    if (watch == nullptr) {
        char shown[64];
        showText(XDisplayName(options.display), shown, sizeof shown);
        char message[256];
        (void)std::snprintf(message, sizeof message, tr("cannot open display '%s'"), shown);
        return fail(message);
    }
    defaultErrorHandler = XSetErrorHandler(onXError);
    SceneHost sceneHost{kOwnWidth, kOwnHeight, ownWindow, ownWindowMade, watchNothing, 0};
    Window id = None;
    if (options.target == Target::kOwnWindow) {
        // A visual id picks the visual; a class name leaves it to GL.
        unsigned long visual = 0;
        if (options.visual != nullptr && parseWindowId(options.visual, &visual)) {
            preferVisual(visual);
        }
    } else {
        // A window given keeps its visual, whatever --visual says, as with
        // every XScreenSaver hack.
        id = options.target == Target::kRoot ? DefaultRootWindow(watch) : options.window;
        if (!readHostWindow(id)) {
            char message[256];
            (void)std::snprintf(message, sizeof message, tr("0x%lx is not a window to draw in"),
                                id);
            return fail(message);
        }
        if (options.installColormap) {
            host.colormap = None;  // freeglut's own, in place of the window's
        }
        sceneHost = SceneHost{host.width,         host.height, adoptGivenWindow,
                              givenWindowAdopted, watchHost,   kWatchMilliseconds};
    }
    applySettings(withinRanges(options.settings));

    // GLUT gets no option of the hack's: only the display, where one is given.
    char displayOption[] = "-display";
    char* glutArgv[] = {argv[0], displayOption, const_cast<char*>(options.display), nullptr};
    const int glutArgc = options.display != nullptr ? 3 : 1;
    if (runEmbeddedScene(glutArgc, glutArgv, sceneHost) != 0) {
        char message[256];
        (void)std::snprintf(message, sizeof message,
                            tr("its window did not become a child of 0x%lx: nothing drawn"), id);
        return fail(message);
    }
    return 0;
}
