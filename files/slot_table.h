// The file slot table: every file the compress and restore operations touch is open in one of
// 30 numbered slots, which remembers the file's length at opening, the current position and
// the open style. Results are status values only; the callers show the messages.
#pragma once

#include <cstdint>

#include "platform/kernel/kernel.h"

namespace tarvolk {

constexpr int16_t kFileSlotCount = 30;

// Failure value of ReadSlot and WriteSlot (the platform's -1 seen as a 16-bit count).
constexpr qorwin::UINT kSlotTransferError = 0xFFFF;

// One open file, or a free slot (handle -1, fileSize, position and style 0).
struct FileSlot {
  qorwin::HFILE handle;       // the platform's file handle; -1 in a free slot
  qorwin::OFSTRUCT openInfo;  // what OpenFile reported for this slot (full path name, error)
  int32_t fileSize;           // length of the file when the slot was opened; never updated
  int32_t position;           // the slot's position, in bytes from the start of the file
  qorwin::UINT style;         // the open style; 0 in a free slot
};

// The table, program-wide; there is no other record of open files.
extern FileSlot FileSlots[kFileSlotCount];

// Makes all 30 slots free. Called once, before any other slot operation.
void InitSlotTable();

// The lowest-numbered free slot, or -1 when all 30 are in use. The slot is not reserved.
int16_t FindFreeSlot();

// Opens the file `name` into `slot` with `style`, which goes unchanged to OpenFile: OF_READ
// (position 0), OF_WRITE (position at the end, so that writes append), OF_READWRITE
// (position 0) or OF_CREATE (the file is made or cut to length 0). Records the file's length.
// Gives 0, or 1 when the file cannot be opened, `slot` is not 0 to 29, or the slot is already
// in use (that slot's file is then left as it is and nothing is opened); the slot stays free
// after a failure.
int16_t OpenSlot(const char* name, qorwin::UINT style, int16_t slot);

// Closes the slot's file and frees the slot. Gives 0; does nothing for a free slot or a
// number outside 0 to 29.
int16_t CloseSlot(int16_t slot);

// Closes every slot, in ascending order. Gives 0.
int16_t CloseAllSlots();

// Moves the slot to `position` from the start of the file. Gives 0, or 1 when the slot was
// opened with OF_CREATE or OF_WRITE (nothing changes), the slot is free or not 0 to 29, or the
// resulting position is negative (it is stored: -1 when the platform refused the move).
int16_t SeekSlot(int16_t slot, int32_t position);

// Reads up to `count` bytes at the slot's position into `data`. Gives the bytes delivered
// (fewer than `count` when the file ends first), 0 once the position has reached the length
// measured at opening, 0xFFFF on failure: a slot opened with OF_CREATE or OF_WRITE, a free
// slot or one outside 0 to 29, or a failed read; after a failure the position is unchanged.
// A read of 65535 bytes cannot be told from a failure.
qorwin::UINT ReadSlot(int16_t slot, void* data, qorwin::UINT count);

// Writes `count` bytes from `data` at the slot's position. Gives `count`, or 0xFFFF when the
// slot was opened with OF_READ, is free or outside 0 to 29, its position is negative, or fewer
// bytes than `count` were written (the disk is full); after a failure the position is
// unchanged. A count of 0 writes nothing and gives 0.
qorwin::UINT WriteSlot(int16_t slot, const void* data, qorwin::UINT count);

// WriteSlot of a count of any size, in one write of the system: for a host that gathers many
// pieces into one write. Gives `count`; on a short write (the disk is full) the bytes written,
// fewer than `count`, with the position moved past them; -1 when the slot refuses writing as
// for WriteSlot or nothing could be written (the position then unchanged). A count of 0 writes
// nothing and gives 0.
int32_t WriteSlotHuge(int16_t slot, const void* data, int32_t count);

// The file's length as measured when the slot was opened; 0 for a free slot or a number
// outside 0 to 29.
int32_t SlotFileSize(int16_t slot);

}  // namespace tarvolk
