// A file dropped on the icon from the desktop, taken as the command another program of the
// suite would send for it.
#pragma once

#include "platform/user/user.h"

namespace tarvolk {

// Message numbers of a drop.
inline constexpr qorwin::WORD kMessageDropOneFile = 26;
inline constexpr qorwin::WORD kMessageNameUnusable = 70;

// WM_DROPFILES of the main window `window`: one file is compressed beside itself into NAME.qz,
// or, when its name ends in ".qz" (any case), restored beside itself under its name without
// ".qz": RunCommand with the command text a sender would give, so that the operations' own
// messages and the newer-destination rule apply. More than one file (or none) shows message 26
// and does nothing; a file whose name the command cannot carry (no DOS path, a destination
// longer than OpenFile takes, a name with both a double quote and a blank, tab or comma) shows
// message 70 with the file's name and does nothing. Frees the drop. Gives the command's result,
// or -1 when no command ran.
int32_t DropCommand(qorwin::HWND window, qorwin::HDROP drop);

}  // namespace tarvolk
