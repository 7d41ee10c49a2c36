#include "files/slot_table.h"

namespace tarvolk {

FileSlot FileSlots[kFileSlotCount];

namespace {

constexpr int kFromStart = 0;
constexpr int kFromEnd = 2;

bool IsSlotNumber(int16_t slot) { return slot >= 0 && slot < kFileSlotCount; }

// The slot named by `slot` when it is a slot number and the slot is in use.
FileSlot* SlotInUse(int16_t slot) {
  if (!IsSlotNumber(slot)) return nullptr;
  FileSlot& entry = FileSlots[slot];
  return entry.handle == qorwin::HFILE_ERROR ? nullptr : &entry;
}

// Emptying a slot leaves its open-file record as OpenFile left it.
void MakeFree(FileSlot& entry) {
  entry.handle = qorwin::HFILE_ERROR;
  entry.fileSize = 0;
  entry.position = 0;
  entry.style = 0;
}

bool RefusesReading(qorwin::UINT style) {
  return style == qorwin::OF_CREATE || style == qorwin::OF_WRITE;
}

}  // namespace

void InitSlotTable() {
  for (FileSlot& entry : FileSlots) MakeFree(entry);
}

namespace {

// Zeroed data would read as 30 slots holding handle 0, so the table starts out free even for
// a caller that forgets InitSlotTable.
const bool kTableStartsFree = (InitSlotTable(), true);

}  // namespace

int16_t FindFreeSlot() {
  for (int16_t slot = 0; slot < kFileSlotCount; ++slot) {
    if (FileSlots[slot].handle == qorwin::HFILE_ERROR) return slot;
  }
  return -1;
}

int16_t OpenSlot(const char* name, qorwin::UINT style, int16_t slot) {
  // A slot in use is refused before OpenFile, which would already cut a file for OF_CREATE.
  if (!IsSlotNumber(slot) || FileSlots[slot].handle != qorwin::HFILE_ERROR) return 1;
  FileSlot& entry = FileSlots[slot];
  entry.handle = qorwin::OpenFile(name, &entry.openInfo, style);
  if (entry.handle == qorwin::HFILE_ERROR) return 1;
  entry.fileSize = qorwin::_llseek(entry.handle, 0, kFromEnd);
  entry.position = entry.fileSize;
  // An OF_WRITE slot stays at the end, so that everything written through it is appended.
  if (style != qorwin::OF_WRITE) entry.position = qorwin::_llseek(entry.handle, 0, kFromStart);
  entry.style = style;
  return 0;
}

int16_t CloseSlot(int16_t slot) {
  FileSlot* entry = SlotInUse(slot);
  if (entry == nullptr) return 0;
  qorwin::_lclose(entry->handle);
  MakeFree(*entry);
  return 0;
}

int16_t CloseAllSlots() {
  for (int16_t slot = 0; slot < kFileSlotCount; ++slot) CloseSlot(slot);
  return 0;
}

int16_t SeekSlot(int16_t slot, int32_t position) {
  FileSlot* entry = SlotInUse(slot);
  if (entry == nullptr) return 1;
  if (RefusesReading(entry->style)) return 1;
  entry->position = qorwin::_llseek(entry->handle, position, kFromStart);
  return entry->position >= 0 ? 0 : 1;
}

qorwin::UINT ReadSlot(int16_t slot, void* data, qorwin::UINT count) {
  FileSlot* entry = SlotInUse(slot);
  if (entry == nullptr) return kSlotTransferError;
  if (RefusesReading(entry->style)) return kSlotTransferError;
  if (entry->position >= entry->fileSize) return 0;
  qorwin::UINT delivered = qorwin::_lread(entry->handle, data, count);
  if (delivered == kSlotTransferError) return kSlotTransferError;
  entry->position += delivered;
  return delivered;
}

qorwin::UINT WriteSlot(int16_t slot, const void* data, qorwin::UINT count) {
  FileSlot* entry = SlotInUse(slot);
  if (entry == nullptr) return kSlotTransferError;
  if (entry->style == qorwin::OF_READ) return kSlotTransferError;
  if (entry->position < 0) return kSlotTransferError;
  // The platform takes a write of nothing as "cut the file here", which would lose what lies
  // after the position; nothing to write is simply nothing written.
  if (count == 0) return 0;
  if (qorwin::_lwrite(entry->handle, data, count) != count) return kSlotTransferError;
  entry->position += count;
  return count;
}

int32_t WriteSlotHuge(int16_t slot, const void* data, int32_t count) {
  FileSlot* entry = SlotInUse(slot);
  if (entry == nullptr) return -1;
  if (entry->style == qorwin::OF_READ) return -1;
  if (entry->position < 0 || count < 0) return -1;
  if (count == 0) return 0;  // not "cut the file here", as for WriteSlot
  const qorwin::LONG written = qorwin::_hwrite(entry->handle, data, count);
  if (written <= 0) return -1;
  entry->position += written;
  return written;
}

int32_t SlotFileSize(int16_t slot) {
  FileSlot* entry = SlotInUse(slot);
  return entry == nullptr ? 0 : entry->fileSize;
}

}  // namespace tarvolk
