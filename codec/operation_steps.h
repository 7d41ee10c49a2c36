// What the compress and the restore operation share: the file messages they show and the way
// they take a slot for a file.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace tarvolk {

// The file messages of the string table that the two operations show.
inline constexpr qorwin::WORD kMessageSeekFailed = 51;
inline constexpr qorwin::WORD kMessageOpenFailed = 65;
inline constexpr qorwin::WORD kMessageCreateFailed = 66;
inline constexpr qorwin::WORD kMessageAlreadyExists = 67;
inline constexpr qorwin::WORD kMessageNotFound = 69;
inline constexpr qorwin::WORD kMessageTooLarge = 74;
inline constexpr qorwin::WORD kMessageReadFailed = 75;
inline constexpr qorwin::WORD kMessageWriteFailed = 78;
inline constexpr qorwin::WORD kMessageCannotWrite = 79;

// Stands in for a file name when a packed piece's write falls short.
inline constexpr char kChunkPayloadWriteText[] = "cnd fnm2";

inline constexpr int16_t kNoSlot = -1;

// Shows file message `number` naming `name`, owned by `window`, with the beep and the
// exclamation icon, as every failure of the operations is reported.
void ShowOperationMessage(qorwin::HWND window, qorwin::WORD number, const char* name);

// Opens `name` with `style` in the lowest free slot. Gives the slot, or kNoSlot when every slot
// is in use or the file does not open; either is a failure to open that file.
int16_t OpenInFreeSlot(const char* name, qorwin::UINT style);

}  // namespace tarvolk
