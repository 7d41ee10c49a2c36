// Message boxes with the texts of the program's string table: the default beep, then a box
// with the text under CaptionText.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace tarvolk {

// Loads string `messageNumber` from ProgramInstance into MessageText (at most 255 bytes),
// sounds the default beep when `beep` is 1, and shows the text in a box owned by `owner`
// (null for none) under CaptionText with `style`. Gives the button pressed.
int ShowMessage(qorwin::HWND owner, qorwin::WORD messageNumber, qorwin::WORD beep,
                qorwin::UINT style);

// As ShowMessage, with the text's one "%s" filled with `name` (FormatText into WorkText).
// Every name of at most 145 bytes fits whole.
int ShowFileMessage(qorwin::HWND owner, qorwin::WORD messageNumber, const char* name,
                    qorwin::WORD beep, qorwin::UINT style);

// As ShowMessage, with the text's one "%d" or "%04d" filled with the low 16 bits of `number`.
int ShowFileMessage(qorwin::HWND owner, qorwin::WORD messageNumber, int32_t number,
                    qorwin::WORD beep, qorwin::UINT style);

// For the texts that are not in the string table: sounds the default beep, fills the one
// "%s" of `format` with `name` into WorkText and shows it in a box owned by `owner` under
// CaptionText with the exclamation icon. Gives the button pressed.
int ShowTextMessage(qorwin::HWND owner, const char* format, const char* name);

}  // namespace tarvolk
