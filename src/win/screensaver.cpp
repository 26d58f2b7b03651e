// The screen-saver entry of teatable.scr, Windows only.
//
// Windows starts a screen saver as "<name>.scr /s" to run it, "/p <hwnd>" to
// draw it inside the preview pane of Screen Saver Settings and "/c" to
// configure it. teatable.exe knows nothing of this: it hands its command line
// to GLUT untouched. teatable.scr is the same program (the core, whose main is
// teatableMain) behind this entry, which reads the arguments in one place
// (readCommand) and gives each mode one function:
//   runSaver     the program itself, full screen on the primary monitor, with
//                every other monitor covered in black;
//   runPreview   the turning scene at the pane's size, in freeglut's window
//                made a child of the pane before it is ever shown;
//   runSettings  a message box owned by the given window: no settings, the keys.
#include <windows.h>
#include <windowsx.h>

#include <GL/glut.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "input.h"
#include "program.h"
#include "rotation_timer.h"
#include "scene.h"

namespace {

enum class Mode { kSaver, kPreview, kSettings, kUnknown };

struct Command {
    Mode mode;
    HWND window;  // the preview pane, or the settings dialog's owner (may be null)
};

// A window handle as Windows writes it on a command line: decimal.
HWND parseHandle(const char* text) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0') {
        return nullptr;
    }
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
}

// "/s", "-S", "/p 1234", "/p:1234", "/c", "/c:1234", ...: a slash or a dash,
// one letter in either case, and the window handle after a colon or as the
// next argument. No argument at all runs the saver.
Command readCommand(int argc, char** argv) {
    if (argc < 2) {
        return {Mode::kSaver, nullptr};
    }
    const char* option = argv[1];
    if ((option[0] != '/' && option[0] != '-') || option[1] == '\0' ||
        (option[2] != '\0' && option[2] != ':')) {
        return {Mode::kUnknown, nullptr};
    }
    const char* handle = nullptr;
    if (option[2] == ':') {
        handle = option + 3;
    } else if (argc > 2) {
        handle = argv[2];
    }
    const HWND window = handle != nullptr ? parseHandle(handle) : nullptr;
    switch (std::tolower(static_cast<unsigned char>(option[1]))) {
        case 's':
            return {Mode::kSaver, nullptr};
        case 'p':
            return {window != nullptr ? Mode::kPreview : Mode::kUnknown, window};
        case 'c':
            return {Mode::kSettings, window};
        default:
            return {Mode::kUnknown, nullptr};
    }
}

// --- the saver: black on every monitor but the scene's -----------------------

constexpr char kBlankClass[] = "TeaTableBlank";
constexpr LONG kMaxPointerStep = 5;  // pixels between events, as on the scene

// The scene's pointer rule on the black monitors, in screen pixels.
void blankPointerMoved(POINT at) {
    static bool seen = false;
    static POINT last = {0, 0};
    if (seen && (std::labs(at.x - last.x) > kMaxPointerStep ||
                 std::labs(at.y - last.y) > kMaxPointerStep)) {
        std::exit(0);
    }
    seen = true;
    last = at;
}

// Keys and pointer on a black monitor go where they go on the scene: to the
// program's own handlers, which end it or change the scene.
LRESULT CALLBACK blankWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETCURSOR:
            SetCursor(nullptr);
            return TRUE;
        case WM_MOUSEMOVE: {
            POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(window, &at);
            blankPointerMoved(at);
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

BOOL CALLBACK blankMonitor(HMONITOR monitor, HDC /*dc*/, LPRECT /*clip*/, LPARAM /*data*/) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfo(monitor, &info) && (info.dwFlags & MONITORINFOF_PRIMARY) == 0) {
        const RECT& r = info.rcMonitor;
        CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kBlankClass, "Tea Table",
                       WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
    }
    return TRUE;
}

// The program's main, unchanged: GLUT puts its window full screen on the
// primary monitor. The black windows belong to the same thread, so GLUT's
// message loop serves them too.
int runSaver(char* program) {
    WNDCLASS blank = {};
    blank.lpfnWndProc = blankWindowProc;
    blank.hInstance = GetModuleHandle(nullptr);
    blank.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    blank.lpszClassName = kBlankClass;
    if (RegisterClass(&blank) != 0) {
        EnumDisplayMonitors(nullptr, nullptr, blankMonitor, 0);
    }
    char* argv[] = {program, nullptr};
    return teatableMain(1, argv);
}

// --- the preview: freeglut's window inside the pane ------------------------

constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr unsigned int kPaneCheckMilliseconds = 250;

HWND previewPane = nullptr;
HWND previewWindow = nullptr;
WNDPROC glutWindowProc = nullptr;

// freeglut treats its window as a top-level one: it creates it with room for
// a frame and a caption, and gives it a top-level style once more before it
// shows it. It stays a child of the pane, and every move, resize or show puts
// it exactly over the pane, so it is never seen at another size.
LRESULT CALLBACK previewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_STYLECHANGING && wParam == static_cast<WPARAM>(GWL_STYLE)) {
        auto* change = reinterpret_cast<STYLESTRUCT*>(lParam);
        change->styleNew = kChildStyle | (change->styleOld & WS_VISIBLE);
    } else if (message == WM_WINDOWPOSCHANGING) {
        auto* place = reinterpret_cast<WINDOWPOS*>(lParam);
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
    const auto window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_CREATEWND && previewWindow == nullptr && isGlutWindow(window)) {
        auto* create = reinterpret_cast<CBT_CREATEWND*>(lParam)->lpcs;
        RECT pane = {};
        GetClientRect(previewPane, &pane);
        previewWindow = window;
        glutWindowProc = reinterpret_cast<WNDPROC>(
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

// The turning scene as the program draws it, at the pane's size; input is
// the settings dialog's, not the preview's.
int runPreview(char* program, HWND pane) {
    RECT size = {};
    GetClientRect(pane, &size);
    previewPane = pane;
    int argc = 1;
    char* argv[] = {program, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(size.right > 0 ? size.right : 1, size.bottom > 0 ? size.bottom : 1);
    HHOOK hook = SetWindowsHookEx(WH_CBT, adoptGlutWindow, nullptr, GetCurrentThreadId());
    glutCreateWindow("Quarn Software");
    UnhookWindowsHookEx(hook);
    if (previewWindow == nullptr || GetParent(previewWindow) != pane) {
        return 1;
    }
    SetWindowPos(previewWindow, nullptr, 0, 0, size.right, size.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    initRendering();

    glutDisplayFunc(drawScene);
    glutReshapeFunc(handleResize);
    glutTimerFunc(kTickMilliseconds, update, 0);
    glutTimerFunc(kPaneCheckMilliseconds, watchPane, 0);
    glutMainLoop();
    return 0;
}

// --- the settings ------------------------------------------------------------

constexpr char kSettingsText[] =
    "Tea Table has no settings.\n\n"
    "While it runs:\n"
    "Enter\tpauses or resumes the turning\n"
    "Arrow keys\tmove the table\n"
    "A, Z\tshift the view down or up\n"
    "Esc, any other key or a brisk mouse move ends it.";

// Without a window on the command line, the dialog belongs to the window in
// front, as Windows' own screen savers do it.
int runSettings(HWND owner) {
    if (owner == nullptr) {
        owner = GetForegroundWindow();
    }
    MessageBox(owner, kSettingsText, "Tea Table", MB_OK | MB_ICONINFORMATION);
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    const Command command = readCommand(__argc, __argv);
    switch (command.mode) {
        case Mode::kSaver:
            return runSaver(__argv[0]);
        case Mode::kPreview:
            return runPreview(__argv[0], command.window);
        case Mode::kSettings:
            return runSettings(command.window);
        case Mode::kUnknown:
            break;
    }
    return 1;
}
