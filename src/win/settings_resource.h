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

/* The string table: the labels' forms (one, more), the plural rule that
   chooses between them, and the message when the settings cannot be saved.
   String 1, the saver's name, is Windows' convention. */
#define IDS_PLURAL_RULE 16
#define IDS_FRAME_RATE_ONE 17
#define IDS_FRAME_RATE 18
#define IDS_TURN_ONE 19
#define IDS_TURN 20
#define IDS_WHOLE_TURN_ONE 21
#define IDS_WHOLE_TURN 22
#define IDS_NOT_SAVED 23
