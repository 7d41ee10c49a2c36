#include "codec/restore_steps.h"

#include "codec/file_dates.h"
#include "codec/newer_destination.h"
#include "codec/operation_steps.h"
#include "codec/same_file.h"
#include "files/safe_destination.h"

namespace tarvolk {

bool CheckRestoreFiles(qorwin::HWND window, const char* container, const char* destination) {
  if (IsSameFile(container, destination)) {
    ShowOperationMessage(window, kMessageAlreadyExists, destination);
    return false;
  }
  // A container that exists but cannot be read, or is a FIFO or a device, is not "not found".
  qorwin::WORD unusedDate = 0;
  qorwin::WORD unusedTime = 0;
  bool unusedDated = false;
  switch (ReadSourceDate(container, &unusedDate, &unusedTime, &unusedDated)) {
    case SourceCheck::kReadable:
      break;
    case SourceCheck::kMissing:
      ShowOperationMessage(window, kMessageNotFound, container);
      return false;
    case SourceCheck::kUnreadable:
      ShowOperationMessage(window, kMessageCannotRead, container);
      return false;
  }
  // A FIFO or a device is never replaced, whatever its date says; nor is a directory.
  if (IsUnreplaceable(destination)) {
    ShowOperationMessage(window, kMessageCreateFailed, destination);
    return false;
  }
  return true;
}

bool IsRestoredAlready(const char* destination, const ContainerHeader& header) {
  // A FIFO's or a device's date says nothing of what it holds.
  if (IsUnreplaceable(destination)) return false;
  qorwin::WORD date = 0;
  qorwin::WORD time = 0;
  if (!ReadFileDate(destination, &date, &time)) return false;
  return IsAsNewAs(DosDateToDecimal(date), DosTimeToDecimal(time), header.sourceDate,
                   header.sourceTime);
}

}  // namespace tarvolk
