#include "codec/restore_steps.h"

#include "codec/file_dates.h"
#include "codec/newer_destination.h"
#include "codec/same_file.h"
#include "files/safe_destination.h"
#include "files/slot_table.h"

namespace tarvolk {

namespace {

ReadFault Fault(ContainerFault fault) {
  ReadFault result;
  result.fault = fault;
  return result;
}

ReadFault ChunkFault(ContainerFault fault, const ContainerChunk& chunk, int64_t found = 0,
                     int64_t expected = 0) {
  ReadFault result = Fault(fault);
  result.chunk = chunk.number;
  result.offset = chunk.offset;
  result.found = found;
  result.expected = expected;
  return result;
}

}  // namespace

void RestoreFiles::Close() {
  CloseSlot(destination);
  CloseSlot(container);
  destination = kNoSlot;
  container = kNoSlot;
}

int32_t FailRestoring(qorwin::HWND window, RestoreFiles& files, const ReadFault& fault,
                      const char* container, const char* destination) {
  files.Close();
  ShowReadFault(window, fault, container, destination);
  return -1;
}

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

ReadFault OpenContainer(RestoreFiles& files, const char* container, ContainerReading& reading) {
  files.container = OpenInFreeSlot(container, qorwin::OF_READ);
  if (files.container == kNoSlot) return Fault(ContainerFault::kContainerNotOpened);
  reading = ContainerReading{};
  reading.input = SlotInput(&files.container);
  reading.sizeKnown = true;
  reading.fileSize = SlotFileSize(files.container);
  return ReadHeader(reading);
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

ReadFault CreateRestored(RestoreFiles& files, SafeDestination& restored, const char* container,
                         const char* destination, RestoredOpening opening) {
  // The file is restored under a temporary name and replaces the destination only once it is
  // complete and verified; every failure after this leaves the destination as it was, and the
  // temporary file goes when `restored` does. Every opening of the output names the temporary
  // file, so a command run nested between pieces that names the same destination writes a file
  // of its own, and whichever finishes last leaves its complete file.
  if (restored.Begin(destination, container)) {
    if (opening == RestoredOpening::kCreate) {
      files.destination = OpenInFreeSlot(restored.TemporaryName(), qorwin::OF_CREATE);
    } else {
      files.destination = OpenInFreeSlot(restored.TemporaryName(), qorwin::OF_WRITE);
      // Only the empty file that was made is written into.
      if (files.destination != kNoSlot && SlotFileSize(files.destination) != 0) {
        CloseSlot(files.destination);
        files.destination = kNoSlot;
      }
    }
  }
  if (files.destination == kNoSlot) return Fault(ContainerFault::kDestinationNotCreated);
  return {};
}

ReadFault ReopenRestoreFiles(RestoreFiles& files, const char* container,
                             const SafeDestination& restored, const ContainerReading& reading,
                             const ContainerChunk& chunk) {
  files.container = OpenInFreeSlot(container, qorwin::OF_READ);
  if (files.container == kNoSlot) return ChunkFault(ContainerFault::kContainerNotReopened, chunk);
  if (SeekSlot(files.container, static_cast<int32_t>(reading.position)) != 0) {
    return ChunkFault(ContainerFault::kContainerNotPositioned, chunk, 0, reading.position);
  }
  files.destination = OpenInFreeSlot(restored.TemporaryName(), qorwin::OF_WRITE);
  if (files.destination == kNoSlot) {
    return ChunkFault(ContainerFault::kDestinationNotReopened, chunk);
  }
  return {};
}

ReadFault WritePiece(const RestoreFiles& files, const ContainerChunk& chunk,
                     const ContainerPiece& piece) {
  const auto count = static_cast<qorwin::UINT>(piece.length);
  if (WriteSlot(files.destination, piece.bytes, count) == count) return {};
  return PieceNotWritten(chunk, piece);
}

ReadFault PieceNotWritten(const ContainerChunk& chunk, const ContainerPiece& piece) {
  return ChunkFault(chunk.header.method == kMethodStored ? ContainerFault::kStoredPieceNotWritten
                                                        : ContainerFault::kPackedPieceNotWritten,
                    chunk, piece.length);
}

}  // namespace tarvolk
