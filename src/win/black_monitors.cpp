#include "black_monitors.h"

#include <windows.h>
#include <windowsx.h>

#include <GL/glut.h>

#include <cstdlib>

#include "input.h"

namespace {

constexpr char kBlackClass[] = "TeaTableBlank";

// Each black window keeps the pointer's last position in its own client
// pixels, in its extra window bytes: 0, 0 when it is made, as the scene's
// window starts (mousex, mousey).
constexpr int kLastX = 0;
constexpr int kLastY = sizeof(LONG);

// Keys and pointer on a black monitor go where they go on the scene: to the
// program's own handlers and pointer rule, which end it or change the scene.
LRESULT CALLBACK blackWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETCURSOR:
            SetCursor(nullptr);
            return TRUE;
        case WM_MOUSEMOVE: {
            const int x = GET_X_LPARAM(lParam);
            const int y = GET_Y_LPARAM(lParam);
            if (pointerJumped(GetWindowLong(window, kLastX), GetWindowLong(window, kLastY), x, y)) {
                std::exit(0);
            }
            SetWindowLong(window, kLastX, x);
            SetWindowLong(window, kLastY, y);
            return 0;
        }
        case WM_CHAR:
            handleKeypress(static_cast<unsigned char>(wParam), 0, 0);
            return 0;
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_LEFT:
                    processSpecialKeys(GLUT_KEY_LEFT, 0, 0);
                    return 0;
                case VK_RIGHT:
                    processSpecialKeys(GLUT_KEY_RIGHT, 0, 0);
                    return 0;
                case VK_UP:
                    processSpecialKeys(GLUT_KEY_UP, 0, 0);
                    return 0;
                case VK_DOWN:
                    processSpecialKeys(GLUT_KEY_DOWN, 0, 0);
                    return 0;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

BOOL CALLBACK blackOut(HMONITOR monitor, HDC /*dc*/, LPRECT /*clip*/, LPARAM /*data*/) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfo(monitor, &info) && (info.dwFlags & MONITORINFOF_PRIMARY) == 0) {
        const RECT& r = info.rcMonitor;
        // Should the window not come, that monitor shows what it showed.
        static_cast<void>(CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kBlackClass, "Tea Table",
                                         WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                         r.bottom - r.top, nullptr, nullptr,
                                         GetModuleHandle(nullptr), nullptr));
    }
    return TRUE;
}

}  // namespace

void blackOutOtherMonitors() {
    WNDCLASS black = {};
    black.lpfnWndProc = blackWindowProc;
    black.cbWndExtra = 2 * sizeof(LONG);  // kLastX, kLastY
    black.hInstance = GetModuleHandle(nullptr);
    black.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    black.lpszClassName = kBlackClass;
    if (RegisterClass(&black) != 0) {
        EnumDisplayMonitors(nullptr, nullptr, blackOut, 0);
    }
}
