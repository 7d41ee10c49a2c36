// The entries of the program's string table that the program loads or shows, by what they say.
// The numbers are the table's ids (resources/strings/STRINGS.txt): blocks of sixteen whose first
// id is the block's label, never shown. Entries the program never reads have no name here.
#pragma once

#include "platform/types.h"

namespace tarvolk {

// Texts loaded into the program's buffers.
inline constexpr qorwin::WORD kStringShortName = 2;     // caption while iconic, so of every box
inline constexpr qorwin::WORD kStringLongTitle = 3;     // caption while not iconic
inline constexpr qorwin::WORD kStringMemoryPrompt = 8;  // the Retry/Cancel prompt for memory

// Messages that stop the program or its start, or refuse to open it.
inline constexpr qorwin::WORD kMessageCannotMove = 4;        // a class or the main window failed
inline constexpr qorwin::WORD kMessageDoNotOpen = 7;         // the icon refuses to be opened
inline constexpr qorwin::WORD kMessageResourceInvalid = 15;  // "%s": a damaged resource's name
inline constexpr qorwin::WORD kMessageNotEnhancedMode = 28;  // not in 386 enhanced mode
inline constexpr qorwin::WORD kMessageAbnormalEnd = 30;      // "%04d": the error number

// The file messages that the compress and the restore show, each with "%s" for a file's name.
inline constexpr qorwin::WORD kMessageSeekFailed = 51;
inline constexpr qorwin::WORD kMessageRenameFailed = 54;
inline constexpr qorwin::WORD kMessageOpenFailed = 65;
inline constexpr qorwin::WORD kMessageCreateFailed = 66;
inline constexpr qorwin::WORD kMessageAlreadyExists = 67;
inline constexpr qorwin::WORD kMessageNotFound = 69;
inline constexpr qorwin::WORD kMessageTooLarge = 74;
inline constexpr qorwin::WORD kMessageReadFailed = 75;
inline constexpr qorwin::WORD kMessageCannotRead = 76;
inline constexpr qorwin::WORD kMessageReadCompletely = 77;
inline constexpr qorwin::WORD kMessageWriteFailed = 78;
inline constexpr qorwin::WORD kMessageCannotWrite = 79;

// The question a console host asks before it replaces an existing file ("%s": its name).
inline constexpr qorwin::WORD kMessageMayOverwrite = 68;

}  // namespace tarvolk
