// What a message sent by another program may carry into this one. The sender's memory is not
// ours: a request over the channel brings a message, its wParam and at most one text, and the
// lParam the window procedure sees is made here from that alone. A message whose lParam would
// point at a record or at a buffer for the receiver to fill, or whose wParam is a handle that
// only the sender could have, cannot be carried: it is refused, and nothing is done.
#pragma once

#include <cstddef>
#include <span>

#include "platform/types.h"

namespace qorwin {

enum class RemoteParameters {
  Values,        // numbers only (every message not named otherwise): delivered with lParam 0
  ReadText,      // lParam is a zero-terminated text the receiver reads: the request's text
  Record,        // lParam points at a record the receiver reads or fills in: refused
  OutputBuffer,  // lParam points at a buffer the receiver writes to: refused
  SenderHandle,  // wParam is a device context, a font or a drop of the sender's: refused
  WindowLife,    // the window's own creation or end, which only the platform may tell: refused
};

// The longest text delivered to a window, in bytes without its zero: far more than a command's
// two names or a caption need, and little enough for any buffer the text is copied into.
constexpr size_t kMaxRemoteTextSize = 1023;

// What `message` with `wParam` carries when another program sends it. WM_COMMAND carries a
// text only for the command numbers the program named with SetRemoteTextCommands.
RemoteParameters RemoteParametersOf(UINT message, WPARAM wParam);

// The WM_COMMAND numbers whose lParam the program reads as a text when another program sends
// them (its commands from the suite), replacing any named before.
void SetRemoteTextCommands(std::span<const WORD> commands);

// Whether `message` with `wParam`, sent by another program, opens a box or a dialog that waits
// for a person: an attempt to open an icon (WM_QUERYOPEN itself, the system commands Restore and
// Maximize, a double click on the caption, a click on the maximize box), which a program that
// lives as an icon refuses with a box, and the system commands the program named with
// SetRemoteDialogCommands. The channel serves these one at a time, so that peers cannot stack
// up boxes that nobody is there to close.
bool RemoteMessageWaitsForAPerson(UINT message, WPARAM wParam);

// The WM_SYSCOMMAND numbers of the program's own that open a dialog (its About box), replacing
// any named before.
void SetRemoteDialogCommands(std::span<const WORD> commands);

}  // namespace qorwin
