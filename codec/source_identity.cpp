/*
 * Compares a source's noted identity with one read afresh through the slot table.
 */
#include "codec/source_identity.h"

#include "codec/operation_steps.h"
#include "files/slot_table.h"

namespace tarvolk {

bool ReadSlotIdentity(int16_t slot, qorwin::FileIdentity* identity) {
  // A number outside the table is refused before it can index FileSlots.
  if (slot < 0 || slot >= kFileSlotCount) return false;
  const qorwin::HFILE file = FileSlots[slot].handle;
  if (file == qorwin::HFILE_ERROR) return false;
  return qorwin::GetFileIdentity(file, identity) == 0;
}

bool IsMeasuredSource(int16_t slot, const qorwin::FileIdentity& measured) {
  qorwin::FileIdentity now;
  // The identity is compared only after a successful read has filled it.
  return ReadSlotIdentity(slot, &now) && now == measured;
}

qorwin::WORD CheckSourceName(const char* source, const qorwin::FileIdentity& measured) {
  const int16_t slot = OpenInFreeSlot(source, qorwin::OF_READ);
  if (slot == kNoSlot) return kMessageOpenFailed;
  const bool same = IsMeasuredSource(slot, measured);
  // Closed before either answer, so a mismatch keeps no slot.
  CloseSlot(slot);
  return same ? 0 : kMessageReadFailed;
}

}  // namespace tarvolk
