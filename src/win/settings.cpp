#include "settings.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>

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

// A string of the string table, in the language Windows chooses for the
// user (the one the dialog comes in), as UTF-8.
struct Text {
    char utf8[256];
};

Text loaded(UINT id) {
    wchar_t wide[128] = L"";
    Text text{};
    if (LoadStringW(GetModuleHandle(nullptr), id, wide, sizeof wide / sizeof wide[0]) > 0) {
        (void)WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.utf8, sizeof text.utf8, nullptr,
                                  nullptr);
    }
    return text;
}

// The labels' words in the user's language, and the decimal separator of the
// user's regional format; loaded once, when the dialog opens.
struct DialogWords {
    Text forms[6];
    LabelWords words;
};

void loadWords(DialogWords& loadedWords) {
    LabelWords& words = loadedWords.words;
    const UINT ids[6] = {IDS_FRAME_RATE_ONE, IDS_FRAME_RATE,     IDS_TURN_ONE,
                         IDS_TURN,           IDS_WHOLE_TURN_ONE, IDS_WHOLE_TURN};
    const char** slots[6] = {&words.frameRate[0], &words.frameRate[1], &words.turn[0],
                             &words.turn[1],      &words.wholeTurn[0], &words.wholeTurn[1]};
    for (int i = 0; i < 6; ++i) {
        loadedWords.forms[i] = loaded(ids[i]);
        // (The English block is there whatever the language: a string it
        // lacked would show the number alone.)
        *slots[i] = loadedWords.forms[i].utf8[0] != '\0' ? loadedWords.forms[i].utf8 : "%s";
    }
    words.decimalSeparator = '.';
    words.singularUpToOne = std::strcmp(loaded(IDS_PLURAL_RULE).utf8, "n > 1") == 0;
    wchar_t separator[4] = L"";
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 4) > 0 &&
        separator[0] > 0 && separator[0] < 0x80 && separator[1] == 0) {
        words.decimalSeparator = static_cast<char>(separator[0]);
    }
}

DialogWords dialogWords;

void setText(HWND dialog, int item, const char* utf8) {
    wchar_t wide[256] = L"";
    (void)MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, sizeof wide / sizeof wide[0]);
    SetDlgItemTextW(dialog, item, wide);
}

// The texts beside the trackbars follow them.
void showLabels(HWND dialog) {
    const SaverSettings settings = shownSettings(dialog);
    const LabelWords& words = dialogWords.words;
    setText(dialog, IDC_FRAME_RATE_TEXT, frameRateLabel(settings.tickMilliseconds, words).text);
    setText(dialog, IDC_TURN_TEXT, turnLabel(settings.degreesPerTick, words).text);
    setText(dialog, IDC_WHOLE_TURN, wholeTurnLabel(settings, words).text);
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
        // Why, in the user's language (Windows' own words), in ours.
        wchar_t wideReason[256] = L"";
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(status), 0, wideReason,
                       sizeof wideReason / sizeof wideReason[0], nullptr);
        char reason[512] = "";
        (void)WideCharToMultiByte(CP_UTF8, 0, wideReason, -1, reason, sizeof reason, nullptr,
                                  nullptr);
        char message[1024];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        (void)std::snprintf(message, sizeof message, loaded(IDS_NOT_SAVED).utf8, kSettingsKey,
                            reason);
#pragma GCC diagnostic pop
        wchar_t wideMessage[1024] = L"";
        (void)MultiByteToWideChar(CP_UTF8, 0, message, -1, wideMessage,
                                  sizeof wideMessage / sizeof wideMessage[0]);
        wchar_t caption[128] = L"";
        GetWindowTextW(dialog, caption, sizeof caption / sizeof caption[0]);
        MessageBoxW(dialog, wideMessage, caption, MB_OK | MB_ICONERROR);
        return;
    }
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK settingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_INITDIALOG:
            loadWords(dialogWords);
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
