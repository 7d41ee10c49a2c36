/*
 * Dates a finished temporary file and then commits it over its destination, reporting only a
 * failed commit, and turns file names into open slots that the caller must close.
 */
#include "codec/operation_steps.h"

#include "codec/file_dates.h"
#include "files/safe_destination.h"
#include "files/slot_table.h"
#include "platform/user/user.h"
#include "program/messages.h"

namespace tarvolk {

void ShowOperationMessage(qorwin::HWND window, qorwin::WORD number, const char* name) {
  ShowFileMessage(window, number, name, 1, qorwin::MB_ICONEXCLAMATION);
}

bool FinishDestination(qorwin::HWND window, SafeDestination& safe, const char* destination,
                       qorwin::WORD date, qorwin::WORD time) {
  // Must precede Commit, while the output still goes by its temporary name.
  SetFileDate(safe.TemporaryName(), date, time);
  if (safe.Commit()) return true;
  ShowOperationMessage(window, kMessageRenameFailed, destination);
  return false;
}

int16_t OpenInFreeSlot(const char* name, qorwin::UINT style) {
  const int16_t slot = FindFreeSlot();
  // Leaves before OpenSlot, which needs a real slot number.
  if (slot < 0) return kNoSlot;
  if (OpenSlot(name, style, slot) != 0) return kNoSlot;
  return slot;
}

}  // namespace tarvolk
