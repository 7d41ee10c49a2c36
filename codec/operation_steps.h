// What the compress and the restore operation share: the file messages they show and the way
// they take a slot for a file.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace tarvolk {

class SafeDestination;

// The file messages of the string table that the two operations show.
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

// Stands in for a file name when a packed piece's write falls short.
inline constexpr char kChunkPayloadWriteText[] = "cnd fnm2";

inline constexpr int16_t kNoSlot = -1;

// Shows file message `number` naming `name`, owned by `window`, with the beep and the
// exclamation icon, as every failure of the operations is reported.
void ShowOperationMessage(qorwin::HWND window, qorwin::WORD number, const char* name);

// Gives the finished output in `safe` the date `date`, `time` (a date that cannot be set is not
// worth a message) and puts it in the place of `destination`. True when done; false after
// message 54 naming `destination`, the destination then being as it was.
bool FinishDestination(qorwin::HWND window, SafeDestination& safe, const char* destination,
                       qorwin::WORD date, qorwin::WORD time);

// Opens `name` with `style` in the lowest free slot. Gives the slot, or kNoSlot when every slot
// is in use or the file does not open; either is a failure to open that file.
int16_t OpenInFreeSlot(const char* name, qorwin::UINT style);

}  // namespace tarvolk
