// The table of messages whose parameters are more than numbers.
#include "platform/user/remote_messages.h"

#include <algorithm>
#include <vector>

#include "platform/user/user.h"

namespace qorwin {
namespace {

struct RemoteMessage {
  UINT message;
  RemoteParameters parameters;
};

constexpr RemoteMessage kRemoteMessages[] = {
    {WM_NCCREATE, RemoteParameters::Record},           // CREATESTRUCT
    {WM_CREATE, RemoteParameters::Record},             // CREATESTRUCT
    {WM_DESTROY, RemoteParameters::WindowLife},
    {WM_NCDESTROY, RemoteParameters::WindowLife},
    {WM_SETTEXT, RemoteParameters::ReadText},          // the new window text
    {WM_GETTEXT, RemoteParameters::OutputBuffer},      // wParam bytes to fill
    {WM_ERASEBKGND, RemoteParameters::SenderHandle},   // wParam: the device context
    {WM_CTLCOLOR, RemoteParameters::SenderHandle},     // wParam: the control's device context
    {WM_WININICHANGE, RemoteParameters::ReadText},     // the section that changed
    {WM_GETMINMAXINFO, RemoteParameters::Record},      // MINMAXINFO, filled in
    {WM_ICONERASEBKGND, RemoteParameters::SenderHandle},
    {WM_DRAWITEM, RemoteParameters::Record},           // DRAWITEMSTRUCT
    {WM_SETFONT, RemoteParameters::SenderHandle},      // wParam: the font
    {WM_WINDOWPOSCHANGING, RemoteParameters::Record},  // WINDOWPOS, may be changed
    {WM_WINDOWPOSCHANGED, RemoteParameters::Record},   // WINDOWPOS
    {WM_NCCALCSIZE, RemoteParameters::Record},         // rectangles, changed in place
    {WM_INITDIALOG, RemoteParameters::Record},         // the creator's value, often a pointer
    {WM_DROPFILES, RemoteParameters::SenderHandle},    // wParam: the drop's handle
};

enum class WParams { kAny, kOnly };

struct PersonMessage {
  UINT message;
  WParams which;
  WPARAM wParam;  // for WM_SYSCOMMAND, compared without its low four bits
};

// The attempts to open an icon, which the default handling turns into WM_QUERYOPEN.
constexpr PersonMessage kPersonMessages[] = {
    {WM_QUERYOPEN, WParams::kAny, 0},
    {WM_SYSCOMMAND, WParams::kOnly, SC_RESTORE},
    {WM_SYSCOMMAND, WParams::kOnly, SC_MAXIMIZE},
    // A double click on the caption.
    {WM_NCLBUTTONDBLCLK, WParams::kOnly, static_cast<WPARAM>(HTCAPTION)},
    // A click on the maximize box.
    {WM_NCLBUTTONUP, WParams::kOnly, static_cast<WPARAM>(HTZOOM)},
};

std::vector<WORD>& TextCommands() {
  static std::vector<WORD> commands;
  return commands;
}

std::vector<WORD>& DialogCommands() {
  static std::vector<WORD> commands;
  return commands;
}

}  // namespace

RemoteParameters RemoteParametersOf(UINT message, WPARAM wParam) {
  if (message == WM_COMMAND) {
    const std::vector<WORD>& commands = TextCommands();
    const bool readsText =
        std::find(commands.begin(), commands.end(), static_cast<WORD>(wParam)) != commands.end();
    return readsText ? RemoteParameters::ReadText : RemoteParameters::Values;
  }
  for (const RemoteMessage& entry : kRemoteMessages) {
    if (entry.message == message) return entry.parameters;
  }
  return RemoteParameters::Values;
}

void SetRemoteTextCommands(std::span<const WORD> commands) {
  TextCommands().assign(commands.begin(), commands.end());
}

bool RemoteMessageWaitsForAPerson(UINT message, WPARAM wParam) {
  // System commands keep their low four bits for the system's own use.
  const WPARAM compared = message == WM_SYSCOMMAND ? (wParam & 0xFFF0) : wParam;
  for (const PersonMessage& entry : kPersonMessages) {
    if (entry.message == message && (entry.which == WParams::kAny || entry.wParam == compared)) {
      return true;
    }
  }
  if (message != WM_SYSCOMMAND) return false;
  const std::vector<WORD>& dialogs = DialogCommands();
  return std::find(dialogs.begin(), dialogs.end(), static_cast<WORD>(wParam)) != dialogs.end();
}

void SetRemoteDialogCommands(std::span<const WORD> commands) {
  DialogCommands().assign(commands.begin(), commands.end());
}

}  // namespace qorwin
