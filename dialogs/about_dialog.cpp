#include "dialogs/about_dialog.h"

#include <cstdlib>

#include "controls/control_classes.h"
#include "controls/control_colors.h"
#include "controls/dialog_frame.h"
#include "platform/kernel/kernel.h"
#include "program/messages.h"
#include "program/program_state.h"
#include "program/string_numbers.h"
#include "text/text_buffers.h"

namespace tarvolk {

using namespace qorwin;

static_assert(sizeof kProgramVersion <= kVersionTextSize);
static_assert(sizeof kNoticeLine <= kNoticeTextSize);

char VersionText[kVersionTextSize] = "";
char NoticeText[kNoticeTextSize] = "";
HWND AboutDialogWindow = nullptr;

namespace {

void InitAboutDialog(HWND dialog) {
  // Version line: the short name, " version " and the version.
  LoadString(ProgramInstance, kStringShortName, WorkText, kTextBufferSize);
  lstrcat(WorkText, " version ");
  lstrcat(WorkText, VersionText);
  SetWindowText(GetDlgItem(dialog, kVersionItem), WorkText);

  // A template without its notice item has been tampered with: say so and stop on the spot,
  // without the usual shutdown.
  HWND notice = GetDlgItem(dialog, kNoticeItem);
  if (notice == nullptr) {
    ShowFileMessage(dialog, kMessageResourceInvalid, "DLG_ABOUT", 1, MB_ICONHAND);
    std::exit(kDamagedTemplateExitCode);
  }
  lstrcpy(WorkText, NoticeText);
  SetWindowText(notice, WorkText);

  AboutDialogWindow = dialog;

  // The raised bevel, for as long as the dialog is open.
  DialogSubclassProc = nullptr;
  OldDialogProc = nullptr;
  OldDialogProc = reinterpret_cast<WindowProc>(GetWindowLong(dialog, GWL_WNDPROC));
  if (OldDialogProc != nullptr) {
    DialogSubclassProc = MakeProcInstance(QORDLGPROC, ProgramInstance);
    SetWindowLong(dialog, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(DialogSubclassProc));
  }
}

void EndAboutDialog(HWND dialog, int result) {
  EndDialog(dialog, result);
  if (AboutDialogWindow == dialog) AboutDialogWindow = nullptr;
  if (OldDialogProc != nullptr) {
    SetWindowLong(dialog, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(OldDialogProc));
  }
  if (DialogSubclassProc != nullptr) FreeProcInstance(DialogSubclassProc);
}

}  // namespace

LRESULT ABOUTPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CTLCOLOR: {
      HDC dc = DCFromWParam(wParam);
      return reinterpret_cast<LRESULT>(SuiteControlColors(dc, HIWORD(static_cast<DWORD>(lParam))));
    }
    case WM_INITDIALOG:
      InitAboutDialog(dialog);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) {
        EndAboutDialog(dialog, wParam);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

void ShowAboutBox(HWND owner) {
  // One About box at a time: the subclass slots serve one dialog, and a second box over the
  // first would only hide it.
  if (AboutDialogWindow != nullptr && IsWindow(AboutDialogWindow)) {
    SetActiveWindow(AboutDialogWindow);
    return;
  }
  AboutDialogWindow = nullptr;
  lstrcpy(VersionText, kProgramVersion);
  lstrcpy(NoticeText, kNoticeLine);
  DialogProc procedure = MakeProcInstance(ABOUTPROC, ProgramInstance);
  DialogBox(ProgramInstance, "DLG_ABOUT", owner, procedure);
  AboutDialogWindow = nullptr;
  FreeProcInstance(procedure);
}

}  // namespace tarvolk
