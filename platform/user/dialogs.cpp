// Dialogs: windows of the platform's dialog class made from templates, their keyboard
// handling, DefDlgProc, and DialogBox's modal run.
#include <algorithm>
#include <cstdio>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/resources.h"
#include "platform/user/event_sources.h"
#include "platform/user/resource_name.h"
#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// The system font's cell: 8 pixels average width, 16 high.
constexpr int kBaseUnitX = 8;
constexpr int kBaseUnitY = 16;

// Multiplying before dividing keeps odd units exact: 3 units give 3 * 8 / 4 = 6 pixels, where 3 /
// 4 first would give 0.
int PixelsX(int units) { return units * kBaseUnitX / 4; }
int PixelsY(int units) { return units * kBaseUnitY / 8; }

// The low four style bits hold the kind of button. `isDefault` may be null and is written only
// when the result is true, so callers set it to false beforehand.
bool IsPushButton(const Window& window, bool* isDefault) {
  if (!SameClassName(window.windowClass->name, "BUTTON")) return false;
  const DWORD kind = window.style & 0x0F;
  if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON) return false;
  if (isDefault != nullptr) *isDefault = kind == BS_DEFPUSHBUTTON;
  return true;
}

// The tab-stop items of the dialog that can take the focus, in tab order.
std::vector<WORD> TabStops(const Window& dialog) {
  std::vector<WORD> stops;
  for (WORD child : dialog.children) {
    const Window* item = FindWindowRecord(child);
    if (item != nullptr && (item->style & WS_TABSTOP) && (item->style & WS_VISIBLE) &&
        !(item->style & WS_DISABLED)) {
      stops.push_back(child);
    }
  }
  return stops;
}

HWND FirstTabStop(HWND dialog) {
  const Window* record = FindWindowRecord(dialog);
  if (record == nullptr) return nullptr;
  const std::vector<WORD> stops = TabStops(*record);
  return stops.empty() ? nullptr : ToHwnd(stops.front());
}

// The id Enter gives: the focused push button's, else the default button's, else IDOK.
WORD EnterCommand(HWND dialog) {
  if (const Window* focus = FindWindowRecord(State().focus)) {
    // Only a direct child of the dialog counts, and either kind of push button will do: a focused
    // plain button wins over the default one.
    if (focus->parent == FromHwnd(dialog) && IsPushButton(*focus, nullptr)) return focus->id;
  }
  // The dialog is asked by message, so its procedure can name another button. The high word
  // DC_HASDEFID marks a real answer; a bare 0 means there is no default.
  const LRESULT defaultId = SendMessage(dialog, DM_GETDEFID, 0, 0);
  if (HIWORD(static_cast<DWORD>(defaultId)) == DC_HASDEFID) {
    return LOWORD(static_cast<DWORD>(defaultId));
  }
  return IDOK;
}

// Sends WM_COMMAND `id` as the button of that id would, unless that button is disabled.
void SendButtonCommand(HWND dialog, WORD id) {
  const HWND button = GetDlgItem(dialog, id);
  // A missing button does not stop the command: Esc still sends IDCANCEL in a dialog without a
  // Cancel button.
  if (button != nullptr && !IsWindowEnabled(button)) return;
  SendMessage(dialog, WM_COMMAND, id, MAKELPARAM(FromHwnd(button), BN_CLICKED));
}

// Moves the focus to the next or previous tab stop, wrapping at both ends. Nothing happens when
// the dialog has no stops.
void MoveFocusByTab(HWND dialog, bool backwards) {
  const Window* record = FindWindowRecord(dialog);
  if (record == nullptr) return;
  const std::vector<WORD> stops = TabStops(*record);
  if (stops.empty()) return;
  const WORD focus = State().focus;
  size_t at = 0;
  bool found = false;
  for (size_t i = 0; i < stops.size(); ++i) {
    if (stops[i] == focus) {
      at = i;
      found = true;
    }
  }
  size_t next = 0;
  if (found) {
    // Adding the size before taking 1 off keeps the unsigned index from wrapping below zero: from
    // stop 0 of 3, backwards gives (0 + 3 - 1) % 3 = 2.
    next = backwards ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size();
  } else {
    // When the focus is on none of the stops, Tab enters at the first and Shift+Tab at the last.
    next = backwards ? stops.size() - 1 : 0;
  }
  SetFocus(ToHwnd(stops[next]));
}

// There are three states: no value leaves idling to the policy, a value with an empty handler does
// nothing at all, and a value with a callable handler runs it.
struct ModalIdle {
  std::optional<ModalIdleHandler> custom;
};

ModalIdle& Idle() {
  static ModalIdle idle;
  return idle;
}

void RunIdleHandler(HWND modal) {
  ModalIdle& idle = Idle();
  if (idle.custom) {
    if (*idle.custom) {
      const ModalIdleHandler handler = *idle.custom;  // it may replace itself
      handler(modal);
    }
    return;
  }
  if (DisplayAnswersByPolicy()) AnswerModalByPolicy(modal);
}

}  // namespace

// Returns just the windows disabled here. One that was disabled before is left out, so
// EnableAfterModal does not enable it by mistake.
std::vector<WORD> DisableForModal(HWND owner, bool allTopLevels, HWND modal) {
  std::vector<WORD> disabled;
  if (allTopLevels) {
    for (WORD handle : State().topLevels) {
      // Handles are gathered first and disabled afterwards, so the list of top-level windows is
      // not being walked while EnableWindow runs.
      if (handle != FromHwnd(modal) && IsWindowEnabled(ToHwnd(handle))) disabled.push_back(handle);
    }
  } else if (Window* top = TopLevelOf(FindWindowRecord(owner))) {
    if (IsWindowEnabled(ToHwnd(top->handle))) disabled.push_back(top->handle);
  }
  for (WORD handle : disabled) EnableWindow(ToHwnd(handle), FALSE);
  return disabled;
}

void EnableAfterModal(const std::vector<WORD>& disabled) {
  for (WORD handle : disabled) EnableWindow(ToHwnd(handle), TRUE);
}

// Returns null when the caption cannot be converted, the window or one of its items cannot be
// made, or the dialog is gone by the end of its setup. Showing a modal dialog and disabling its
// owner are left to DialogBoxParam.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& dialogTemplate,
                              HWND owner, DialogProc procedure, LPARAM param, bool modal) {
  const std::optional<std::string> caption = Cp932FromUtf8(dialogTemplate.caption);
  if (!caption) {
    std::fprintf(stderr, "qorwin: a dialog's caption has no CP932 form\n");
    return nullptr;
  }
  // Visibility is held back until the items exist and WM_INITDIALOG has run, so the dialog is not
  // seen half built; the end of this method applies it.
  const DWORD style = dialogTemplate.style & ~WS_VISIBLE;
  const DWORD exStyle = (style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
  const Insets insets = InsetsFor(style, exStyle);
  // The template gives the client size, so the frame's insets are added: 192 units are 384 pixels,
  // and insets of 3 on each side make the window 390 wide.
  const int width = PixelsX(dialogTemplate.width) + insets.left + insets.right;
  const int height = PixelsY(dialogTemplate.height) + insets.top + insets.bottom;
  // The template's place is relative to the owner's client area (the screen with DS_ABSALIGN
  // or without an owner); the dialog is kept on the screen and clear of its owner's icon.
  int x = PixelsX(dialogTemplate.x);
  int y = PixelsY(dialogTemplate.y);
  const Window* ownerRecord = FindWindowRecord(owner);
  if (ownerRecord != nullptr && !(style & DS_ABSALIGN)) {
    const POINT origin = ClientOriginOnScreen(*ownerRecord);
    x += origin.x;
    y += origin.y;
  }
  if (!(style & WS_CHILD)) {
    const POINT placed = PlaceDialog(ownerRecord, x, y, width, height);
    x = placed.x;
    y = placed.y;
  }
  const HWND dialog = CreateWindowEx(exStyle, kDialogClassName, caption->c_str(), style, x, y,
                                     width, height, owner, nullptr, instance, nullptr);
  Window* record = FindWindowRecord(dialog);
  if (record == nullptr) return nullptr;
  // The state is attached after CreateWindowEx returns. Messages sent during creation therefore
  // find no dialog state, and DefDlgProc handles them without calling the dialog procedure.
  record->dialog = std::make_unique<DialogState>();
  record->dialog->procedure = procedure;
  record->dialog->modal = modal;

  for (const DialogItemTemplate& item : dialogTemplate.items) {
    const std::optional<std::string> text = Cp932FromUtf8(item.text);
    HWND control = nullptr;
    if (text) {
      // WS_CHILD is added whatever the template says, and the item's id travels in the menu
      // parameter, as is usual for child windows.
      control = CreateWindowEx(0, item.className.c_str(), text->c_str(), item.style | WS_CHILD,
                               PixelsX(item.x), PixelsY(item.y), PixelsX(item.width),
                               PixelsY(item.height), dialog,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), instance,
                               nullptr);
    }
    if (control == nullptr) {
      std::fprintf(stderr, "qorwin: a dialog item of class \"%s\" cannot be made\n",
                   item.className.c_str());
      // One item that fails takes the whole dialog with it, including the items already made.
      DestroyWindow(dialog);
      return nullptr;
    }
  }
  const HWND firstStop = FirstTabStop(dialog);
  // The procedure is offered the first tab stop in wParam. A non-zero answer asks for the focus to
  // be set here; 0 leaves the focus alone.
  const LRESULT focusIt = SendMessage(dialog, WM_INITDIALOG, FromHwnd(firstStop), param);
  if (!IsWindow(dialog)) return nullptr;
  if (focusIt != 0) {
    // The stop is looked up again, because WM_INITDIALOG may have hidden, disabled or added items.
    if (const HWND stop = FirstTabStop(dialog)) SetFocus(stop);
  }
  // Setting the focus can run program code that destroys the dialog, hence the fresh checks before
  // showing and returning it.
  if (IsWindow(dialog) && (dialogTemplate.style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOWNORMAL);
  return IsWindow(dialog) ? dialog : nullptr;
}

namespace {

bool LoadTemplate(HINSTANCE instance, LPCSTR templateName, DialogTemplate* dialogTemplate) {
  const std::string name = ResourceNameText(templateName);
  const std::string_view text = FindResourceText(instance, "DIALOG", name);
  // An empty resource is treated like a missing one.
  if (text.empty()) {
    std::fprintf(stderr, "qorwin: there is no dialog template %s\n", name.c_str());
    return false;
  }
  std::string error;
  if (!ParseDialogTemplate(text, dialogTemplate, &error)) {
    std::fprintf(stderr, "qorwin: dialog template %s: %s\n", name.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Runs messages until EndDialog marks the dialog as ended or its window disappears. Returns the
// result given to EndDialog, or -1 if the window went without it or was no dialog to begin with.
// The held record stays readable after the window is destroyed.
int RunModalLoop(HWND modal) {
  const auto held = HoldWindow(modal);
  if (held == nullptr || held->dialog == nullptr) return -1;
  bool shown = false;
  for (;;) {
    // Comparing records, not just testing the handle, also catches a handle that has come to name
    // another window.
    if (FindWindowRecord(modal) != held.get() || held->dialog->ended) break;
    MSG msg;
    // The quit message stays queued for the program's own loop.
    if (TakeMessage(&msg, nullptr, 0, 0, true, false)) {
      // The dialog sees each message first, so Enter, Esc and Tab do their dialog work instead of
      // reaching the control as ordinary keys.
      if (!IsDialogMessage(modal, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      continue;
    }
    // Reached when the queue first runs empty. The dialog is painted and then reported as shown,
    // once per run; painting can run program code, so the record is checked again in between.
    if (!shown) {
      shown = true;
      UpdateWindow(modal);
      if (FindWindowRecord(modal) == held.get()) {
        NotifyModalShown(*held, held->dialog->messageBox ? "messagebox" : "dialog");
      }
    }
    if (FindWindowRecord(modal) != held.get() || held->dialog->ended) break;
    // The owner hears of each idle round unless the dialog's style forbids it; wParam tells a
    // message box (1) from a dialog (0).
    if (!(held->style & DS_NOIDLEMSG) && held->owner != 0) {
      SendMessage(ToHwnd(held->owner), WM_ENTERIDLE, held->dialog->messageBox ? 1 : 0,
                  MAKELPARAM(held->handle, 0));
    }
    RunIdleHandler(modal);
    if (FindWindowRecord(modal) != held.get() || held->dialog->ended) break;
    // The idle handler may have queued input or caused painting. Going round again handles that
    // before the loop waits for events.
    if (HasWork(false) || NextWindowToPaint(nullptr) != nullptr) continue;
    DispatchEventSources(-1);
  }
  return held->dialog->ended ? held->dialog->result : -1;
}

void AnswerModalByPolicy(HWND modal) {
  Window* record = FindWindowRecord(modal);
  if (record == nullptr || record->dialog == nullptr) return;
  DialogState& dialog = *record->dialog;
  if (dialog.messageBox) {
    AnswerMessageBoxByPolicy(modal);
    return;
  }
  // A dialog is answered as a user would who wants it gone: Enter, then Esc; after that
  // the loop waits for the program's own reasons to end it.
  if (dialog.idlePresses >= 2) return;
  const bool enter = dialog.idlePresses == 0;
  // The count picks the key: the first call sees 0 and presses Enter, the second sees 1 and
  // presses Esc, and later calls return above.
  ++dialog.idlePresses;
  if (BoxLogEnabled()) {
    std::fprintf(stderr, "qorwin: dialog \"%s\" answered with %s\n", LogText(record->text).c_str(),
                 enter ? "Enter" : "Esc");
  }
  input::PressKey(enter ? VK_RETURN : VK_ESCAPE);
}

// Storing an empty handler also switches the policy's answers off; ResetModalIdleHandler is what
// brings them back.
void SetModalIdleHandler(ModalIdleHandler handler) { Idle().custom = std::move(handler); }

void ResetModalIdleHandler() { Idle().custom.reset(); }

void ResetModalState() { ResetModalIdleHandler(); }

// Runs a dialog to its end and returns its result. -1 also stands for a missing or faulty
// template, an owner that is no window, and a dialog that could not be made.
int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DialogProc procedure,
                   LPARAM param) {
  DialogTemplate dialogTemplate;
  if (!LoadTemplate(instance, templateName, &dialogTemplate)) return -1;
  if (owner != nullptr && !IsWindow(owner)) return -1;
  const HWND dialog =
      CreateDialogFromTemplate(instance, dialogTemplate, owner, procedure, param, true);
  if (dialog == nullptr) return -1;
  // The owner is disabled only once the dialog exists, so the failures above have nothing to undo.
  const std::vector<WORD> disabled = DisableForModal(owner, false, dialog);
  ShowWindow(dialog, SW_SHOWNORMAL);
  // If EndDialog was already called during WM_INITDIALOG, the loop stops at its first test and
  // hands back that result.
  const int result = RunModalLoop(dialog);
  // The owner is enabled again before the dialog goes, so that it becomes active again.
  EnableAfterModal(disabled);
  DestroyWindow(dialog);
  return result;
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DialogProc procedure) {
  return DialogBoxParam(instance, templateName, owner, procedure, 0);
}

// Makes a modeless dialog and returns at once. The caller's own message loop has to call
// IsDialogMessage for the dialog keys to work, and the caller destroys the window.
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DialogProc procedure,
                       LPARAM param) {
  DialogTemplate dialogTemplate;
  if (!LoadTemplate(instance, templateName, &dialogTemplate)) return nullptr;
  if (owner != nullptr && !IsWindow(owner)) return nullptr;
  return CreateDialogFromTemplate(instance, dialogTemplate, owner, procedure, param, false);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DialogProc procedure) {
  return CreateDialogParam(instance, templateName, owner, procedure, 0);
}

// Only records the end and the result. The modal loop notices once the current message returns,
// and DialogBoxParam then destroys the window.
void EndDialog(HWND dialog, int result) {
  Window* record = FindWindowRecord(dialog);
  if (record == nullptr || record->dialog == nullptr) return;
  record->dialog->ended = true;
  record->dialog->result = result;
  // No modal loop watches a modeless dialog, so it is hidden here; its window exists until someone
  // destroys it.
  if (!record->dialog->modal) ShowWindow(dialog, SW_HIDE);
}

// Returns TRUE when the message was used up as a dialog key and must not be dispatched; FALSE
// leaves it to the caller.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  const Window* record = FindWindowRecord(dialog);
  if (record == nullptr || msg == nullptr) return FALSE;
  const Window* target = FindWindowRecord(msg->hwnd);
  if (target == nullptr || !IsWithin(target, record->handle)) return FALSE;
  const bool alt = (static_cast<DWORD>(msg->lParam) & 0x20000000) != 0;
  // A WM_SYSKEYDOWN with bit 29 clear comes without Alt, as happens when no window has the focus,
  // and counts as a plain key. Real Alt combinations are left alone.
  if (msg->message != WM_KEYDOWN && !(msg->message == WM_SYSKEYDOWN && !alt)) return FALSE;
  // The target control is asked first: DLGC_WANTALLKEYS keeps every key for it, while DLGC_WANTTAB
  // keeps only Tab.
  const LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg));
  if (code & DLGC_WANTALLKEYS) return FALSE;
  switch (msg->wParam) {
    case VK_RETURN:
      SendButtonCommand(dialog, EnterCommand(dialog));
      return TRUE;
    case VK_ESCAPE:
      SendButtonCommand(dialog, IDCANCEL);
      return TRUE;
    case VK_TAB:
      if (code & DLGC_WANTTAB) return FALSE;
      MoveFocusByTab(dialog, GetKeyState(VK_SHIFT) < 0);
      return TRUE;
    default:
      return FALSE;
  }
}

// The dialog procedure gets each message first; a non-zero answer means it handled the message,
// and 0 leads to the defaults below.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* record = FindWindowRecord(dialog);
  if (record == nullptr) return 0;
  if (record->dialog != nullptr && record->dialog->procedure != nullptr) {
    const DialogProc procedure = record->dialog->procedure;
    const LRESULT answer = procedure(dialog, message, wParam, lParam);
    if (answer != 0) {
      switch (message) {
        case WM_CTLCOLOR:
        case WM_INITDIALOG:
        case WM_QUERYDRAGICON:
          // For these messages the answer itself is the result, such as a brush. For others it
          // only says "handled", and the result is read from DWL_MSGRESULT.
          return answer;
        default:
          return GetWindowLong(dialog, DWL_MSGRESULT);
      }
    }
    // The procedure may have destroyed the dialog, so the earlier pointer cannot be used any more.
    record = FindWindowRecord(dialog);
    if (record == nullptr) return 0;
  }
  switch (message) {
    case WM_ERASEBKGND: {
      const HDC dc = DCFromWParam(wParam);
      // The dialog asks itself for the brush, which lets its procedure choose the background
      // color.
      auto brush = reinterpret_cast<HBRUSH>(SendMessage(
          dialog, WM_CTLCOLOR, wParam,
          MAKELPARAM(FromHwnd(dialog), (record->dialog && record->dialog->messageBox)
                                           ? CTLCOLOR_MSGBOX
                                           : CTLCOLOR_DLG)));
      if (brush == nullptr) brush = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
      RECT client;
      GetClientRect(dialog, &client);
      FillRect(dc, &client, brush);
      return 1;
    }
    case WM_CLOSE:
      // Closing acts as pressing Cancel, so a disabled Cancel button blocks it. The window is not
      // destroyed here.
      SendButtonCommand(dialog, IDCANCEL);
      return 0;
    case WM_COMMAND:
    case WM_INITDIALOG:
      return 0;
    case WM_SETFOCUS:
      // The dialog passes the focus on to its first tab stop and keeps it when there is none.
      if (const HWND stop = FirstTabStop(dialog)) SetFocus(stop);
      return 0;
    case DM_GETDEFID:
      for (WORD child : record->children) {
        const Window* item = FindWindowRecord(child);
        bool isDefault = false;
        if (item != nullptr && IsPushButton(*item, &isDefault) && isDefault) {
          return MAKELONG(item->id, DC_HASDEFID);
        }
      }
      return 0;
    case DM_SETDEFID: {
      // Works on a copy, since the messages sent in the loop can change the dialog's list of
      // children.
      const std::vector<WORD> children = record->children;
      for (WORD child : children) {
        const Window* item = FindWindowRecord(child);
        bool isDefault = false;
        if (item == nullptr || !IsPushButton(*item, &isDefault)) continue;
        // Only buttons in the wrong state are restyled: going from id 1 to 2 makes button 1 plain
        // and button 2 default, and the others get no message.
        if (item->id == wParam && !isDefault) {
          SendMessage(ToHwnd(child), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        } else if (item->id != wParam && isDefault) {
          SendMessage(ToHwnd(child), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
      }
      return TRUE;
    }
    default:
      return DefWindowProc(dialog, message, wParam, lParam);
  }
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  if (const HWND item = GetDlgItem(dialog, id)) SetWindowText(item, text);
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  const HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) {
    // The buffer is emptied so that the caller reads a terminated string even when the item is
    // missing.
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowText(item, buffer, size));
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

// Converts dialog units to pixels in place. The dialog plays no part, as the same base units serve
// every dialog.
void MapDialogRect(HWND, RECT* rect) {
  if (rect == nullptr) return;
  rect->left = static_cast<int16_t>(PixelsX(rect->left));
  rect->right = static_cast<int16_t>(PixelsX(rect->right));
  rect->top = static_cast<int16_t>(PixelsY(rect->top));
  rect->bottom = static_cast<int16_t>(PixelsY(rect->bottom));
}

// Width is in the low word and height in the high word: 8 and 16 give 0x00100008.
LONG GetDialogBaseUnits() { return MAKELONG(kBaseUnitX, kBaseUnitY); }

}  // namespace qorwin
