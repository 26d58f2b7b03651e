// How freeglut's window becomes a child of the given window.
//
// freeglut 3.4 creates its window on the root window and maps it inside
// glutCreateWindow, waiting until it is mapped. With a window manager, a
// window reparented after that has already been framed and shown; so the
// window is a child from the start instead. This executable defines three
// functions that libglut calls through its procedure linkage table:
// XCreateWindow, glXChooseFBConfig and XISelectEvents. The dynamic linker
// looks in the executable first (the symbols are exported by the link
// options in CMakeLists.txt), so these run in place of libX11's, libGL's and
// libXi's, change only what concerns the adopted window, and call the real
// ones, found with dlsym(RTLD_NEXT).
#include "child_window.h"

#include <GL/glx.h>
#include <X11/extensions/XInput2.h>
#include <dlfcn.h>

#include <utility>

namespace {

HostWindow host = {};
bool adopting = false;  // between adoptNextWindow and the window's creation
Window adopted = None;
VisualID preferred = 0;  // preferVisual's, or 0

// Keyboard and pointer events: selected by nobody on the adopted window, they
// go on to the host window and its owner (the daemon, a settings dialog).
constexpr long kInputEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                              PointerMotionMask | ButtonMotionMask | EnterWindowMask |
                              LeaveWindowMask;

template <typename Function>
Function* real(Function* /*ours*/, const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

bool childWindowHookActive() {
    return dlsym(RTLD_DEFAULT, "XCreateWindow") == reinterpret_cast<void*>(&XCreateWindow);
}

void adoptNextWindow(const HostWindow& window) {
    host = window;
    adopting = true;
}

Window adoptedWindow() { return adopted; }

void preferVisual(VisualID visual) { preferred = visual; }

extern "C" {

Window XCreateWindow(Display* display, Window parent, int x, int y, unsigned int width,
                     unsigned int height, unsigned int borderWidth, int depth,
                     unsigned int windowClass, Visual* visual, unsigned long valueMask,
                     XSetWindowAttributes* attributes) {
    static auto* const createWindow = real(&XCreateWindow, "XCreateWindow");
    if (!adopting || parent != DefaultRootWindow(display) || windowClass == InputOnly) {
        return createWindow(display, parent, x, y, width, height, borderWidth, depth, windowClass,
                            visual, valueMask, attributes);
    }
    adopting = false;
    XSetWindowAttributes child = {};
    if (attributes != nullptr) {
        child = *attributes;
    }
    child.event_mask &= ~kInputEvents;
    if (visual != nullptr && XVisualIDFromVisual(visual) == host.visual && host.colormap != None) {
        child.colormap = host.colormap;
        valueMask |= CWColormap;
    }
    if (host.isRoot) {
        child.override_redirect = True;
        valueMask |= CWOverrideRedirect;
    }
    adopted = createWindow(display, host.window, 0, 0, static_cast<unsigned int>(host.width),
                           static_cast<unsigned int>(host.height), 0, depth, windowClass, visual,
                           valueMask, &child);
    if (host.isRoot) {
        XLowerWindow(display, adopted);
    }
    return adopted;
}

// freeglut takes the first configuration of the list: the one whose visual is
// the host window's (or the one preferred) comes first, when the list has it.
// (Parameters named as in <GL/glx.h>.)
GLXFBConfig* glXChooseFBConfig(Display* dpy, int screen, const int* attribList, int* nitems) {
    static auto* const chooseConfig = real(&glXChooseFBConfig, "glXChooseFBConfig");
    GLXFBConfig* configs = chooseConfig(dpy, screen, attribList, nitems);
    const VisualID visual = adopting ? host.visual : preferred;
    if (visual == 0 || configs == nullptr) {
        return configs;
    }
    const auto wanted = static_cast<int>(visual);
    for (int i = 0; i < *nitems; ++i) {
        int visualId = 0;
        if (glXGetFBConfigAttrib(dpy, configs[i], GLX_VISUAL_ID, &visualId) == Success &&
            visualId == wanted) {
            std::swap(configs[0], configs[i]);
            break;
        }
    }
    return configs;
}

// freeglut asks XInput 2 for pointer events on its window; on the adopted
// window nobody takes them, as with the core events above. (Parameters named
// as in <X11/extensions/XInput2.h>.)
int XISelectEvents(Display* dpy, Window win, XIEventMask* masks, int num_masks) {
    static auto* const selectEvents = real(&XISelectEvents, "XISelectEvents");
    if (win != None && win == adopted) {
        return Success;
    }
    return selectEvents(dpy, win, masks, num_masks);
}

}  // extern "C"
