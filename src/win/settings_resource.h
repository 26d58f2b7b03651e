/* The settings dialog's resource (settings.rc) and its controls, for the
   resource compiler and for settings.cpp alike: plain C defines. */
#pragma once

/* DLG_SCRNSAVECONFIGURE, the number Windows' screen-saver library gives a
   saver's settings dialog. */
#define IDD_SETTINGS 2003

#define IDC_FRAME_RATE 1001
#define IDC_FRAME_RATE_TEXT 1002
#define IDC_TURN 1003
#define IDC_TURN_TEXT 1004
#define IDC_WHOLE_TURN 1005
#define IDC_SHOW_FRAME_RATE 1006
#define IDC_DEFAULTS 1007
