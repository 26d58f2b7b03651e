#include "preview.h"

#include <GL/glut.h>

#include <cstdlib>
#include <cstring>

#include "program.h"

namespace {

constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr unsigned int kPaneCheckMilliseconds = 250;

HWND previewPane = nullptr;
HWND previewWindow = nullptr;
WNDPROC glutWindowProc = nullptr;

// Windows hands pointers and handles over in integer parameters (WPARAM,
// LPARAM, LONG_PTR); they are turned back here.
template <typename T, typename Integer>
T fromInteger(Integer value) {
    return reinterpret_cast<T>(value);  // NOLINT(performance-no-int-to-ptr): the API's own contract
}

// freeglut treats its window as a top-level one: it creates it with room for
// a frame and a caption, and gives it a top-level style once more before it
// shows it. It stays a child of the pane, and every move, resize or show puts
// it exactly over the pane, so it is never seen at another size.
LRESULT CALLBACK previewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_STYLECHANGING && wParam == static_cast<WPARAM>(GWL_STYLE)) {
        auto* change = fromInteger<STYLESTRUCT*>(lParam);
        change->styleNew = kChildStyle | (change->styleOld & WS_VISIBLE);
    } else if (message == WM_WINDOWPOSCHANGING) {
        auto* place = fromInteger<WINDOWPOS*>(lParam);
        RECT pane = {};
        GetClientRect(previewPane, &pane);
        place->flags &= ~static_cast<UINT>(SWP_NOMOVE | SWP_NOSIZE);
        place->x = 0;
        place->y = 0;
        place->cx = pane.right;
        place->cy = pane.bottom;
    }
    return CallWindowProc(glutWindowProc, window, message, wParam, lParam);
}

// freeglut's window class.
bool isGlutWindow(HWND window) {
    char name[16] = {};
    return GetClassName(window, name, sizeof name) > 0 && std::strcmp(name, "FREEGLUT") == 0;
}

// Called as glutCreateWindow creates its window, before the window is shown:
// the window becomes a child of the pane, covering it.
LRESULT CALLBACK adoptGlutWindow(int code, WPARAM wParam, LPARAM lParam) {
    const auto window = fromInteger<HWND>(wParam);
    if (code == HCBT_CREATEWND && previewWindow == nullptr && isGlutWindow(window)) {
        auto* create = fromInteger<CBT_CREATEWND*>(lParam)->lpcs;
        RECT pane = {};
        GetClientRect(previewPane, &pane);
        previewWindow = window;
        glutWindowProc = fromInteger<WNDPROC>(
            SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previewWindowProc)));
        SetWindowLongPtr(window, GWL_STYLE, kChildStyle);
        SetParent(window, previewPane);
        create->x = 0;
        create->y = 0;
        create->cx = pane.right;
        create->cy = pane.bottom;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// GLUT timer callback: ends the preview once the pane is gone, and keeps the
// scene the pane's size.
void watchPane(int /*value*/) {
    if (IsWindow(previewPane) == FALSE) {
        std::exit(0);
    }
    RECT pane = {};
    RECT drawn = {};
    GetClientRect(previewPane, &pane);
    GetClientRect(previewWindow, &drawn);
    if (pane.right != drawn.right || pane.bottom != drawn.bottom) {
        SetWindowPos(previewWindow, nullptr, 0, 0, pane.right, pane.bottom,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    glutTimerFunc(kPaneCheckMilliseconds, watchPane, 0);
}

HHOOK creationHook = nullptr;

// The start-up's part of the host: the window glutCreateWindow makes is
// caught as it is created (adoptGlutWindow), and then checked to be the
// pane's child, exactly over it.
void hookGlutWindow() {
    creationHook = SetWindowsHookEx(WH_CBT, adoptGlutWindow, nullptr, GetCurrentThreadId());
}

bool glutWindowInPane() {
    UnhookWindowsHookEx(creationHook);
    if (previewWindow == nullptr || GetParent(previewWindow) != previewPane) {
        return false;
    }
    RECT pane = {};
    GetClientRect(previewPane, &pane);
    SetWindowPos(previewWindow, nullptr, 0, 0, pane.right, pane.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

}  // namespace

// The turning scene as the program draws it, at the pane's size; input is
// the settings dialog's, not the preview's.
int runPreview(char* program, HWND pane) {
    if (IsWindow(pane) == FALSE) {  // a number that names no window: no pane to draw in
        return 1;
    }
    RECT size = {};
    GetClientRect(pane, &size);
    previewPane = pane;
    int argc = 1;
    char* argv[] = {program, nullptr};
    const SceneHost host{size.right,       size.bottom, hookGlutWindow,
                         glutWindowInPane, watchPane,   kPaneCheckMilliseconds};
    return runEmbeddedScene(argc, argv, host);
}
