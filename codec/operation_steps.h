// What the compress and the restore operation share: the file messages they show and the way
// they take a slot for a file.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "program/string_numbers.h"

namespace tarvolk {

class SafeDestination;

// Stands in for a file name when a packed piece's write falls short.
inline constexpr char kChunkPayloadWriteText[] = "cnd fnm2";

// Stands in for a file name when a packed chunk's header write falls short.
inline constexpr char kChunkHeaderWriteText[] = "cmphead fnm2";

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
