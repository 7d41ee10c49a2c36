// The source of a compress stays the file that was measured. The compress reopens its source by
// name for every piece; another program may meanwhile have put another file in its place
// (renamed over it) or written into it, and a container made of pieces of two files, or of one
// file before and after a change, would pass every check of its own and restore to neither.
// So the compress notes the source's identity when it first opens it and compares each
// reopening with it.
#pragma once

#include <cstdint>

#include "platform/kernel/kernel.h"

namespace tarvolk {

// Reads the identity of the file open in `slot` into `identity`. False when the slot is free or
// the system cannot tell.
bool ReadSlotIdentity(int16_t slot, qorwin::FileIdentity* identity);

// Whether the file open in `slot` is the source that `measured` describes, unchanged: the same
// file, of the same size, not changed since (by the system's change time). False as well when
// its identity cannot be read.
bool IsMeasuredSource(int16_t slot, const qorwin::FileIdentity& measured);

// Whether the name `source` still names the unchanged file that `measured` describes, opened
// again in a free slot and closed at once. Gives 0 when it does, kMessageOpenFailed when the
// name does not open (nothing, or nothing readable, under it any more), kMessageReadFailed when
// it names another file or the file has changed. Shows nothing.
qorwin::WORD CheckSourceName(const char* source, const qorwin::FileIdentity& measured);

}  // namespace tarvolk
