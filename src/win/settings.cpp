#include "settings.h"

#include <commctrl.h>

#include <cstdio>

#include "settings_resource.h"
#include "settings_store.h"
#include "settings_values.h"

namespace {

constexpr int kFrameRatePage = 5;   // milliseconds; Page Up and Page Down
constexpr int kTurnPage = 5;        // tenths of a degree
constexpr int kTickFrequency = 10;  // a tick mark every 10 positions

LRESULT sendItem(HWND dialog, int item, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessage(dialog, item, message, wParam, lParam);
}

int position(HWND dialog, int item) {
    return static_cast<int>(sendItem(dialog, item, TBM_GETPOS, 0, 0));
}

void setRange(HWND dialog, int item, int left, int right, int page) {
    sendItem(dialog, item, TBM_SETRANGEMIN, FALSE, left);
    sendItem(dialog, item, TBM_SETRANGEMAX, FALSE, right);
    sendItem(dialog, item, TBM_SETPAGESIZE, 0, page);
    sendItem(dialog, item, TBM_SETTICFREQ, kTickFrequency, 0);
}

// What the controls show now.
SaverSettings shownSettings(HWND dialog) {
    SaverSettings settings;
    settings.tickMilliseconds = tickFromFrameRatePosition(position(dialog, IDC_FRAME_RATE));
    settings.degreesPerTick = turnFromPosition(position(dialog, IDC_TURN));
    settings.showFrameRate = IsDlgButtonChecked(dialog, IDC_SHOW_FRAME_RATE) == BST_CHECKED;
    return settings;
}

// The texts beside the trackbars follow them.
void showLabels(HWND dialog) {
    const SaverSettings settings = shownSettings(dialog);
    SetDlgItemText(dialog, IDC_FRAME_RATE_TEXT, frameRateLabel(settings.tickMilliseconds).text);
    SetDlgItemText(dialog, IDC_TURN_TEXT, turnLabel(settings.degreesPerTick).text);
    SetDlgItemText(dialog, IDC_WHOLE_TURN, wholeTurnLabel(settings).text);
}

void showSettings(HWND dialog, const SaverSettings& settings) {
    sendItem(dialog, IDC_FRAME_RATE, TBM_SETPOS, TRUE,
             frameRatePosition(settings.tickMilliseconds));
    sendItem(dialog, IDC_TURN, TBM_SETPOS, TRUE, turnPosition(settings.degreesPerTick));
    CheckDlgButton(dialog, IDC_SHOW_FRAME_RATE,
                   settings.showFrameRate ? BST_CHECKED : BST_UNCHECKED);
    showLabels(dialog);
}

// OK stores; should that fail, the dialog stays, saying why, so that
// nothing unsaved looks saved.
void storeAndClose(HWND dialog) {
    const LSTATUS status = storeSettings(shownSettings(dialog));
    if (status != ERROR_SUCCESS) {
        char reason[256] = "";
        FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                      static_cast<DWORD>(status), 0, reason, sizeof reason, nullptr);
        char message[400];
        (void)std::snprintf(message, sizeof message,
                            "Tea Table could not save its settings (HKEY_CURRENT_USER\\%s):\n%s",
                            kSettingsKey, reason);
        MessageBox(dialog, message, "Tea Table Settings", MB_OK | MB_ICONERROR);
        return;
    }
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK settingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_INITDIALOG:
            setRange(dialog, IDC_FRAME_RATE, kFrameRateLeft, kFrameRateRight, kFrameRatePage);
            setRange(dialog, IDC_TURN, kTurnLeft, kTurnRight, kTurnPage);
            showSettings(dialog, loadSettings());
            return TRUE;  // the focus on the first control, the frame rate
        case WM_HSCROLL:
            showLabels(dialog);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    storeAndClose(dialog);
                    return TRUE;
                case IDCANCEL:  // Esc, the Cancel button and the title bar's close
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                case IDC_DEFAULTS:
                    showSettings(dialog, SaverSettings{});
                    return TRUE;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return FALSE;
}

}  // namespace

int runSettings(HWND owner) {
    // A handle that names no window (it may have closed since, or never
    // been one) is taken as none.
    if (owner == nullptr || IsWindow(owner) == FALSE) {
        owner = GetForegroundWindow();
    }
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    if (InitCommonControlsEx(&controls) == FALSE) {
        return 1;
    }
    const INT_PTR closed = DialogBoxParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_SETTINGS),
                                          owner, settingsProc, 0);
    return closed == IDOK || closed == IDCANCEL ? 0 : 1;
}
