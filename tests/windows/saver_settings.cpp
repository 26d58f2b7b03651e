// A stand-in for Screen Saver Settings, for the tests: a window with a child
// preview pane that starts a screen saver the way Windows does, with the
// pane's or the window's real handle on its command line, and reports what it
// sees.
//
//   saver_settings.exe REPORT SAVER ARGUMENTS
//   saver_settings.exe REPORT --monitors
//
// ARGUMENTS is the saver's command line after its name; "{pane}" and
// "{window}" in it become the pane's and the window's handles (decimal). The
// saver starts once the file REPORT.go exists; the pane is destroyed once
// REPORT.close exists; the saver's dialog's controls are reported each time
// REPORT.controls exists, which is then deleted. Lines appended to REPORT:
//   window <hwnd> pane <hwnd> <width> <height>   at the start
//   started <pid>                                 the saver is running
//   child <width> <height> <same process>         a child window in the pane
//   toplevel <owned> <class>                      a visible top-level window of the saver's
//   control <focused> <class> <value> <fits> <text>
//                                                 each control of the dialog, in tab order
//                                                 (its text in UTF-8); fits: 1 when the text
//                                                 fits the control (measured in a hidden copy
//                                                 of the dialog made from the saver's own
//                                                 template), else 0
//                                                 value is a trackbar's position, a
//                                                 button's check state, else -1
//   controls <count>                              the end of that report
//   pane destroyed
//   exit <status>                                 the saver ended; so does this program
// With --monitors it only appends, and ends:
//   monitor <left> <top> <right> <bottom> <primary>   each monitor Windows sees
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kPaneWidth = 240;
constexpr int kPaneHeight = 180;
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMilliseconds = 20;
constexpr COLORREF kPaneColour = RGB(255, 0, 255);
constexpr COLORREF kWindowColour = RGB(96, 96, 96);
constexpr int kSettingsDialog = 2003;  // the saver's settings dialog

std::string reportPath;
std::string saverPath;
std::string saverArguments;
HWND settingsWindow = nullptr;
HWND pane = nullptr;
PROCESS_INFORMATION saver = {};
bool childSeen = false;
HWND topLevelsSeen[64];
int topLevelCount = 0;

void report(const char* format, ...) {
    std::FILE* file = std::fopen(reportPath.c_str(), "a");
    if (file == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    std::fputc('\n', file);
    std::fclose(file);
}

bool exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string replaced(std::string text, const std::string& name, HWND handle) {
    const std::string value = std::to_string(reinterpret_cast<UINT_PTR>(handle));
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
        text.replace(at, name.size(), value);
    }
    return text;
}

void startSaver() {
    std::string line = "\"" + saverPath + "\"";
    if (!saverArguments.empty()) {
        line +=
            " " + replaced(replaced(saverArguments, "{pane}", pane), "{window}", settingsWindow);
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &saver)) {
        report("failed %lu", GetLastError());
        PostQuitMessage(1);
        return;
    }
    report("started %lu", saver.dwProcessId);
}

BOOL CALLBACK noteTopLevel(HWND window, LPARAM /*unused*/) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != saver.dwProcessId || !IsWindowVisible(window)) {
        return TRUE;
    }
    for (int i = 0; i < topLevelCount; ++i) {
        if (topLevelsSeen[i] == window) {
            return TRUE;
        }
    }
    if (topLevelCount < 64) {
        topLevelsSeen[topLevelCount++] = window;
    }
    char name[128] = {};
    GetClassNameA(window, name, sizeof name);
    report("toplevel %d %s", GetWindow(window, GW_OWNER) == settingsWindow ? 1 : 0, name);
    return TRUE;
}

// The saver's dialog: its visible top-level window of the dialog class.
HWND saverDialog() {
    for (int i = 0; i < topLevelCount; ++i) {
        char name[16] = {};
        GetClassNameA(topLevelsSeen[i], name, sizeof name);
        if (IsWindowVisible(topLevelsSeen[i]) && std::strcmp(name, "#32770") == 0) {
            return topLevelsSeen[i];
        }
    }
    return nullptr;
}

// Another process's control answers through messages: its text included
// (GetWindowText does not ask another process's control).
LRESULT ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 2000, &answer)) {
        return -1;
    }
    return static_cast<LRESULT>(answer);
}

LRESULT askWide(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 2000, &answer)) {
        return -1;
    }
    return static_cast<LRESULT>(answer);
}

// A copy of the saver's dialog, made here (hidden) from the saver's own
// template in the language Windows picks for it, as it does for the saver:
// the same controls in the same order, fonts and sizes, to measure texts in.
HWND dialogCopy = nullptr;

INT_PTR CALLBACK quietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

HWND copyOfDialog() {
    if (dialogCopy == nullptr) {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        HMODULE file = LoadLibraryExA(saverPath.c_str(), nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (file != nullptr) {
            dialogCopy = CreateDialogParamW(file, MAKEINTRESOURCEW(kSettingsDialog), nullptr,
                                            quietDialog, 0);
        }
    }
    return dialogCopy;
}

// Whether text fits the control twin (the copy's control in the place of the
// saver's): within its width, and its height for the lines it wraps to
// (labels wrap; a check box's or a button's text takes one line, beside the
// box or inside the button's edges).
bool fits(HWND twin, const char* kind, const wchar_t* text) {
    if (twin == nullptr || text[0] == 0) {
        return twin != nullptr;
    }
    RECT client = {};
    GetClientRect(twin, &client);
    const bool button = std::strcmp(kind, "Button") == 0;
    const LONG style = GetWindowLongW(twin, GWL_STYLE);
    const bool check = button && ((style & BS_TYPEMASK) == BS_AUTOCHECKBOX ||
                                  (style & BS_TYPEMASK) == BS_CHECKBOX);
    LONG room = client.right;
    if (check) {
        room -= GetSystemMetrics(SM_CXMENUCHECK) + GetSystemMetrics(SM_CXEDGE);
    } else if (button) {
        room -= 4 * GetSystemMetrics(SM_CXEDGE);
    }
    HDC dc = GetDC(twin);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(twin, WM_GETFONT, 0, 0));
    HGDIOBJ before = SelectObject(dc, font);
    RECT need = {0, 0, room, 0};
    DrawTextW(dc, text, -1, &need, DT_CALCRECT | (button ? DT_SINGLELINE : DT_WORDBREAK));
    SelectObject(dc, before);
    ReleaseDC(twin, dc);
    return need.right <= room && need.bottom <= client.bottom;
}

// Reports the dialog's controls, once the dialog is there.
void reportControls() {
    HWND dialog = saverDialog();
    if (dialog == nullptr) {
        return;
    }
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread);
    int count = 0;
    HWND copy = copyOfDialog();
    HWND twin = copy != nullptr ? GetWindow(copy, GW_CHILD) : nullptr;
    for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr;
         control = GetWindow(control, GW_HWNDNEXT)) {
        char name[64] = {};
        GetClassNameA(control, name, sizeof name);
        // The text as the control holds it (UTF-16), reported in UTF-8.
        wchar_t wide[256] = {};
        askWide(control, WM_GETTEXT, sizeof wide / sizeof wide[0], reinterpret_cast<LPARAM>(wide));
        char text[768] = {};
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        LRESULT value = -1;
        if (std::strcmp(name, TRACKBAR_CLASSA) == 0) {
            value = ask(control, TBM_GETPOS, 0, 0);
        } else if (std::strcmp(name, "Button") == 0) {
            value = ask(control, BM_GETCHECK, 0, 0);
        }
        report("control %d %s %ld %d %s", control == thread.hwndFocus ? 1 : 0, name,
               static_cast<long>(value), fits(twin, name, wide) ? 1 : 0, text);
        twin = twin != nullptr ? GetWindow(twin, GW_HWNDNEXT) : nullptr;
        ++count;
    }
    report("controls %d", count);
    DeleteFileA((reportPath + ".controls").c_str());
}

void poll() {
    if (saver.hProcess == nullptr) {
        if (exists(reportPath + ".go")) {
            startSaver();
        }
        return;
    }
    EnumWindows(noteTopLevel, 0);
    if (exists(reportPath + ".controls")) {
        reportControls();
    }
    if (pane != nullptr) {
        HWND child = GetWindow(pane, GW_CHILD);
        if (child != nullptr && !childSeen && IsWindowVisible(child)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(child, &pid);
            RECT size = {};
            GetClientRect(child, &size);
            report("child %ld %ld %d", size.right, size.bottom, pid == saver.dwProcessId ? 1 : 0);
            childSeen = true;
        }
        if (exists(reportPath + ".close")) {
            DestroyWindow(pane);
            pane = nullptr;
            report("pane destroyed");
        }
    }
    DWORD status = 0;
    if (WaitForSingleObject(saver.hProcess, 0) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(saver.hProcess, &status)) {
        report("exit %lu", status);
        PostQuitMessage(0);
    }
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            poll();
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

ATOM registerClass(const char* name, WNDPROC proc, COLORREF colour) {
    WNDCLASSA c = {};
    c.lpfnWndProc = proc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.hCursor = LoadCursor(nullptr, IDC_ARROW);
    c.hbrBackground = CreateSolidBrush(colour);
    c.lpszClassName = name;
    return RegisterClassA(&c);
}

BOOL CALLBACK reportMonitor(HMONITOR monitor, HDC /*dc*/, LPRECT /*clip*/, LPARAM /*data*/) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) {
        const RECT& r = info.rcMonitor;
        report("monitor %ld %ld %ld %ld %d", r.left, r.top, r.right, r.bottom,
               (info.dwFlags & MONITORINFOF_PRIMARY) != 0 ? 1 : 0);
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[2], "--monitors") == 0) {
        reportPath = argv[1];
        EnumDisplayMonitors(nullptr, nullptr, reportMonitor, 0);
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: saver_settings REPORT SAVER ARGUMENTS | REPORT --monitors\n");
        return 2;
    }
    reportPath = argv[1];
    saverPath = argv[2];
    saverArguments = argv[3];
    registerClass("SaverSettingsStandIn", windowProc, kWindowColour);
    registerClass("SaverPreviewPane", DefWindowProcA, kPaneColour);

    RECT frame = {0, 0, 480, 360};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    AdjustWindowRect(&frame, style, FALSE);
    settingsWindow = CreateWindowA("SaverSettingsStandIn", "Screen Saver Settings", style, 100, 100,
                                   frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
    pane = CreateWindowA("SaverPreviewPane", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 120, 60,
                         kPaneWidth, kPaneHeight, settingsWindow, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
    ShowWindow(settingsWindow, SW_SHOW);
    UpdateWindow(settingsWindow);
    report("window %llu pane %llu %d %d",
           static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(settingsWindow)),
           static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(pane)), kPaneWidth,
           kPaneHeight);
    SetTimer(settingsWindow, kPollTimer, kPollMilliseconds, nullptr);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
