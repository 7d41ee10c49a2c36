// MessageBox: a modal dialog built in memory from standard controls (the icon, the text, the
// buttons), laid out here and by LayoutMessageBox, painted by the controls and
// PaintMessageBox (message_box_paint.h). It is recorded and logged; with nobody at the display
// the policy presses a button.
#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/kernel/kernel.h"
#include "platform/kernel/strings.h"
#include "platform/user/message_box_paint.h"
#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// Builds a message box as a dialog window and runs it until a button answers. MessageBox measures
// the text, creates the window and its controls, registers the box in LiveBoxes and enters the
// modal loop. MessageBoxProc finds the box there and turns an accepted WM_COMMAND into EndDialog,
// which supplies the loop's answer. AnswerMessageBoxByPolicy sends that same command, so a policy
// answer and a pressed button end the box by one path. The entry must exist before WM_INITDIALOG
// and last until the window is destroyed.
constexpr int kMargin = 16;
constexpr int kIconGap = 16;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 12;
constexpr int kLineHeight = 16;

// The buttons are listed from left to right by the ids they answer with. MessageBox picks
// defaultButton from that list.
struct BoxInfo {
  std::vector<int> buttons;
  int defaultButton = IDOK;
};

// Keyed by window handle, so several boxes can be open at once, each with its own buttons.
std::map<WORD, BoxInfo>& LiveBoxes() {
  static std::map<WORD, BoxInfo> boxes;
  return boxes;
}

// The list is never empty, because an unknown type gets OK. MessageBox relies on this when it
// takes the first button as a fallback.
std::vector<int> ButtonsOf(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {IDOK};
  }
}

// The Japanese system's own button texts.
std::string ButtonLabel(int id) {
  const char* utf8 = "OK";
  switch (id) {
    case IDCANCEL: utf8 = "キャンセル"; break;
    case IDABORT: utf8 = "中止(&A)"; break;
    case IDRETRY: utf8 = "再試行(&R)"; break;
    case IDIGNORE: utf8 = "無視(&I)"; break;
    case IDYES: utf8 = "はい(&Y)"; break;
    case IDNO: utf8 = "いいえ(&N)"; break;
    default: break;
  }
  const auto cp932 = Cp932FromUtf8(utf8);
  // Without a CP932 form the label keeps its UTF-8 bytes, so the button is still created with a
  // text.
  return cp932 ? *cp932 : std::string(utf8);
}

// Names for the log. An answer of 0, which MessageBox returns when the loop gives no valid result,
// reads "nothing".
const char* AnswerName(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "nothing";
  }
}

// Null means no icon. DefaultLayout and MessageBox both ask this, so the space left for an icon
// and the control itself agree.
LPCSTR IconOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

const char* IconName(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return "stop";
    case MB_ICONQUESTION: return "question";
    case MB_ICONEXCLAMATION: return "exclamation";
    case MB_ICONASTERISK: return "information";
    default: return "no icon";
  }
}

// Widths in the system font: 8 pixels a single-byte character, 16 a double-byte one.
int LineWidth(std::string_view line) {
  int width = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    // A double-byte character takes two bytes, and its second byte is skipped so that it is not
    // measured again. A lead byte at the end of the line counts as a single character. One
    // double-byte character followed by "A" measures 24.
    if (IsDBCSLeadByte(static_cast<BYTE>(line[i])) && i + 1 < line.size()) {
      width += 16;
      ++i;
    } else {
      width += 8;
    }
  }
  return width;
}

// Lines are not wrapped; the width is that of the longest line. "a\r\nbc" gives two lines, 16 wide
// and 32 high. Empty text still counts as one line, and a line break at the end adds an empty one.
void MeasureText(std::string_view text, int* width, int* height) {
  int lines = 0;
  int widest = 0;
  size_t start = 0;
  for (;;) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    widest = std::max(widest, LineWidth(text.substr(start, end - start)));
    ++lines;
    if (end >= text.size()) break;
    start = end + 1;
    // Treats CR followed by LF as one line break; CR or LF alone also ends a line.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  *width = widest;
  *height = lines * kLineHeight;
}

// Takes a size, not a right and bottom edge, and narrows the results to the 16-bit fields of RECT.
RECT Rect(int left, int top, int width, int height) {
  return RECT{static_cast<int16_t>(left), static_cast<int16_t>(top),
              static_cast<int16_t>(left + width), static_cast<int16_t>(top + height)};
}

MessageBoxLayout DefaultLayout(const std::string& text, const std::string& caption, UINT style,
                               int buttonCount) {
  MessageBoxLayout layout{};
  // The layout borrows both strings, so they must outlive it.
  layout.text = text.c_str();
  layout.caption = caption.c_str();
  layout.style = style;
  layout.buttonCount = buttonCount;
  const bool icon = IconOf(style) != nullptr;
  const int iconSize = GetSystemMetrics(SM_CXICON);
  int textWidth = 0;
  int textHeight = 0;
  MeasureText(text, &textWidth, &textHeight);
  const int textLeft = kMargin + (icon ? iconSize + kIconGap : 0);
  const int top = kMargin;
  // Text lower than the icon is centred beside it. With a 32-pixel icon and one line, the text
  // starts at 16 + (32 - 16) / 2 = 24; the content then ends at 48, the buttons start at 64 and
  // the client height is 64 + 24 + 12 = 100.
  const int textTop = (icon && textHeight < iconSize) ? top + (iconSize - textHeight) / 2 : top;
  const int contentBottom = std::max(textTop + textHeight, icon ? top + iconSize : 0);
  // Three buttons take 3 * 64 + 2 * 12 = 216 pixels.
  const int buttonsWidth = buttonCount * kButtonWidth + (buttonCount - 1) * kButtonGap;
  const int captionWidth = LineWidth(caption) + 2 * kMargin;
  // The widest of text, button row and caption decides, so a long caption also widens the box.
  layout.clientWidth =
      std::max({textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin, captionWidth});
  const int buttonTop = contentBottom + kMargin;
  layout.clientHeight = buttonTop + kButtonHeight + kMargin * 3 / 4;
  layout.icon = icon ? Rect(kMargin, top, iconSize, iconSize) : RECT{};
  layout.textRect = Rect(textLeft, textTop, textWidth, textHeight);
  // Centres the row. In a client area 332 wide, two buttons take 140, so they start at 96 and 172.
  const int buttonLeft = (layout.clientWidth - buttonsWidth) / 2;
  for (int i = 0; i < buttonCount && i < kMaxMessageBoxButtons; ++i) {
    layout.buttons[i] =
        Rect(buttonLeft + i * (kButtonWidth + kButtonGap), buttonTop, kButtonWidth, kButtonHeight);
  }
  return layout;
}

LRESULT MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
  const auto found = LiveBoxes().find(FromHwnd(box));
  // Messages that arrive before the box is registered, as during creation, are left unhandled.
  if (found == LiveBoxes().end()) return FALSE;
  const BoxInfo& info = found->second;
  switch (message) {
    case WM_INITDIALOG:
      SetFocus(GetDlgItem(box, info.defaultButton));
      // FALSE tells the dialog code that the focus has been set here already.
      return FALSE;
    case WM_COMMAND: {
      const int id = wParam;
      // An id ends the box only if it is one of its buttons. Esc in a Yes/No box therefore does
      // nothing, though the command still counts as handled.
      for (int button : info.buttons) {
        if (button == id) {
          EndDialog(box, id);
          return TRUE;
        }
      }
      // Esc and Close answer a box that has only OK with OK.
      if (id == IDCANCEL && info.buttons.size() == 1 && info.buttons[0] == IDOK) {
        EndDialog(box, IDOK);
      }
      return TRUE;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(box, &paint);
      if (dc != nullptr) {
        RECT client;
        GetClientRect(box, &client);
        PaintMessageBox(box, dc, client);
      }
      EndPaint(box, &paint);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void LogBox(const std::string& caption, const std::string& text, UINT style,
            const std::vector<int>& buttons) {
  if (!BoxLogEnabled()) return;
  std::string buttonNames;
  for (int button : buttons) {
    if (!buttonNames.empty()) buttonNames += "/";
    buttonNames += AnswerName(button);
  }
  std::string lines;
  const std::string body = LogText(text);
  size_t start = 0;
  // The comparison includes the end of the text, so an empty body still prints one indented line
  // and a final line break adds an empty one.
  while (start <= body.size()) {
    const size_t end = body.find('\n', start);
    lines += "  " + body.substr(start, end == std::string::npos ? std::string::npos : end - start) +
             "\n";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::fprintf(stderr, "qorwin: message box \"%s\" (%s, %s):\n%s", LogText(caption).c_str(),
               IconName(style), buttonNames.c_str(), lines.c_str());
}

}  // namespace

// Picks among the buttons of this box and sends what a click on that button would send. A handle
// that is not a live box is ignored.
void AnswerMessageBoxByPolicy(HWND box) {
  const auto found = LiveBoxes().find(FromHwnd(box));
  if (found == LiveBoxes().end()) return;
  const int answer = BoxPolicyAnswer(found->second.buttons, found->second.defaultButton);
  SendMessage(box, WM_COMMAND, static_cast<WPARAM>(answer),
              MAKELPARAM(FromHwnd(GetDlgItem(box, answer)), BN_CLICKED));
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  // The text and caption are copied because the layout points into them and the modal loop runs
  // program code before they are last used.
  const std::string boxText = text != nullptr ? text : "";
  std::string boxCaption;
  if (caption != nullptr) {
    boxCaption = caption;
  } else {
    const auto error = Cp932FromUtf8("エラー");
    boxCaption = error ? *error : "Error";
  }
  // An owner that no longer exists is treated as no owner, which also affects centring and which
  // windows are disabled.
  if (owner != nullptr && !IsWindow(owner)) owner = nullptr;
  const size_t recorded = RecordBox(boxCaption, boxText, style, owner);
  BoxInfo info;
  info.buttons = ButtonsOf(style);
  // MB_DEFBUTTON2 is 0x100, which gives index 1. An index past the last button falls back to the
  // first: MB_DEFBUTTON3 on a Yes/No box selects Yes.
  const size_t defaultIndex = (style & MB_DEFMASK) >> 8;
  info.defaultButton = info.buttons[defaultIndex < info.buttons.size() ? defaultIndex : 0];
  LogBox(boxCaption, boxText, style, info.buttons);
  TellBoxListener(BoxShown{boxCaption, boxText, style});

  MessageBoxLayout layout =
      DefaultLayout(boxText, boxCaption, style, static_cast<int>(info.buttons.size()));
  // Runs after the defaults are filled in and before any size is read, so the window and the
  // controls below use the final layout.
  LayoutMessageBox(layout);

  const DWORD boxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  const Insets insets = InsetsFor(boxStyle, WS_EX_DLGMODALFRAME);
  // The layout measures the client area; the insets add the frame and caption to get the outer
  // size.
  const int width = layout.clientWidth + insets.left + insets.right;
  const int height = layout.clientHeight + insets.top + insets.bottom;
  // Centred in the work area of the owner's monitor (the primary one without an owner).
  const RECT area = WorkAreaFor(FindWindowRecord(owner), GetMonitorAreas().front().work);
  // A box larger than the work area starts at its edge, not outside it: 700 pixels in an area of
  // 640 gives offset 0.
  const int x = area.left + std::max(0, (area.right - area.left - width) / 2);
  const int y = area.top + std::max(0, (area.bottom - area.top - height) / 2);
  const HWND box = CreateWindowEx(WS_EX_DLGMODALFRAME, kDialogClassName, boxCaption.c_str(),
                                  boxStyle, x, y, width, height, owner, nullptr, nullptr, nullptr);
  Window* record = FindWindowRecord(box);
  // If creation fails the result is 0, and no window has been disabled yet.
  if (record == nullptr) return 0;
  record->dialog = std::make_unique<DialogState>();
  record->dialog->procedure = MessageBoxProc;
  record->dialog->modal = true;
  record->dialog->messageBox = true;
  // Must precede WM_INITDIALOG, or MessageBoxProc would not know the box and would leave the focus
  // unset.
  LiveBoxes()[record->handle] = info;

  if (const LPCSTR icon = IconOf(style)) {
    const HWND iconControl =
        CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, layout.icon.left,
                       layout.icon.top, layout.icon.right - layout.icon.left,
                       layout.icon.bottom - layout.icon.top, box,
                       reinterpret_cast<HMENU>(static_cast<uintptr_t>(0xFFFF)), nullptr, nullptr);
    SendMessage(iconControl, STM_SETICON, 0, reinterpret_cast<LPARAM>(LoadIcon(nullptr, icon)));
  }
  // SS_NOPREFIX shows & in the text as it is, without underlining the next character.
  CreateWindowEx(0, "STATIC", boxText.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                 layout.textRect.left, layout.textRect.top,
                 layout.textRect.right - layout.textRect.left,
                 layout.textRect.bottom - layout.textRect.top, box,
                 reinterpret_cast<HMENU>(static_cast<uintptr_t>(0xFFFF)), nullptr, nullptr);
  for (size_t i = 0; i < info.buttons.size() && i < kMaxMessageBoxButtons; ++i) {
    const int id = info.buttons[i];
    const RECT& place = layout.buttons[i];
    // Only the first button starts a group, so the arrow keys move among all of them.
    const DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                              (id == info.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    // The button's control id is its answer, so the id in WM_COMMAND can go directly to EndDialog.
    CreateWindowEx(0, "BUTTON", ButtonLabel(id).c_str(), buttonStyle, place.left, place.top,
                   place.right - place.left, place.bottom - place.top, box,
                   reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  }
  // Sent after the buttons exist, since its handler looks up the default one to give it the focus.
  SendMessage(box, WM_INITDIALOG, FromHwnd(GetDlgItem(box, info.defaultButton)), 0);

  // True only without an owner and with a mode other than MB_APPLMODAL.
  const bool allTopLevels = owner == nullptr && (style & MB_MODEMASK) != MB_APPLMODAL;
  const std::vector<WORD> disabled = DisableForModal(owner, allTopLevels, box);
  ShowWindow(box, SW_SHOWNORMAL);
  int answer = RunModalLoop(box);
  // The other windows are enabled before the box is destroyed, so that one of them can become
  // active when it goes.
  EnableAfterModal(disabled);
  const WORD handle = FromHwnd(box);
  DestroyWindow(box);
  // Erased after DestroyWindow, so messages sent during destruction still find the entry.
  LiveBoxes().erase(handle);
  // A negative loop result is no button, so it is recorded and returned as 0.
  if (answer < 0) answer = 0;
  RecordBoxAnswer(recorded, answer);
  if (BoxLogEnabled()) {
    std::fprintf(stderr, "qorwin: message box \"%s\" answered %s\n",
                 LogText(boxCaption).c_str(), AnswerName(answer));
  }
  return answer;
}

}  // namespace qorwin
