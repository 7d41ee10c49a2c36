// The About dialog: the suite's look in full, with the program's title, version and notice.
#pragma once

#include "platform/user/user.h"

namespace tarvolk {

constexpr int kVersionTextSize = 6;  // 5 characters and the zero
constexpr int kNoticeTextSize = 40;  // 39 characters and the zero

// The version ("2.01") and the notice line shown by the dialog, filled by ShowAboutBox each
// time before the dialog opens.
extern char VersionText[kVersionTextSize];
extern char NoticeText[kNoticeTextSize];

// The version this program shows, and the notice line of item 998. The dialog template
// DLG_ABOUT carries the same notice line; the dialog rewrites the item from NoticeText.
constexpr char kProgramVersion[] = "2.01";
constexpr char kNoticeLine[] = "Qor Works, all rights reserved";

// The dialog template's item ids that the dialog procedure rewrites.
constexpr int kVersionItem = 999;
constexpr int kNoticeItem = 998;

// The exit status with which the program ends when the template lacks its notice item. A
// parent process on Linux sees only its low eight bits: 9999 & 0xFF = 15.
constexpr int kDamagedTemplateExitCode = 9999;

// The dialog procedure of DLG_ABOUT.
//   WM_CTLCOLOR: SuiteControlColors' brush for the control kind in the high word of lParam.
//   WM_INITDIALOG: item 999 becomes string 2 + " version " + VersionText and item 998
//     NoticeText; a template without item 998 shows message 15 naming "DLG_ABOUT" (owner the
//     dialog, stop icon) and ends the process at once with kDamagedTemplateExitCode. Then the
//     dialog window is subclassed with QORDLGPROC (OldDialogProc, DialogSubclassProc) when its
//     procedure can be read. Answers TRUE, so the OK button takes the focus.
//   WM_COMMAND 1 (OK, Enter) or 2 (Esc, Close): ends the dialog with that result and removes
//     the subclass; answers TRUE.
//   Anything else: FALSE.
qorwin::LRESULT ABOUTPROC(qorwin::HWND dialog, qorwin::UINT message, qorwin::WPARAM wParam,
                          qorwin::LPARAM lParam);

// The About dialog while it is open (from its WM_INITDIALOG until it ends), else null.
extern qorwin::HWND AboutDialogWindow;

// Opens the About box for WM_SYSCOMMAND 999: fills VersionText and NoticeText, makes a callable
// instance of ABOUTPROC, runs DLG_ABOUT modally with `owner` as its owner, then frees the
// instance. The dialog's result is not used. While the box is open already (the command came
// from another program, or was queued, during its modal loop), the open box is activated
// instead, and no second one is stacked on it.
void ShowAboutBox(qorwin::HWND owner);

}  // namespace tarvolk
