#include "tools/qz/parallel_unpack.h"

#include <string>

#include "codec/container_format.h"
#include "codec/operation_steps.h"
#include "codec/restore_steps.h"
#include "files/safe_destination.h"
#include "files/slot_table.h"
#include "tools/qz/container_stream.h"
#include "tools/qz/fault_messages.h"
#include "tools/qz/stream_unpack.h"

namespace qz {

namespace {

// The two files of the restore while they are open.
struct RestoreFiles {
  int16_t container = tarvolk::kNoSlot;
  int16_t destination = tarvolk::kNoSlot;  // the temporary file of the restored file

  // Closes the destination, then the container.
  void Close() {
    tarvolk::CloseSlot(destination);
    tarvolk::CloseSlot(container);
    destination = tarvolk::kNoSlot;
    container = tarvolk::kNoSlot;
  }
};

// The container read through its slot, as the program's restore reads it.
ContainerStream::Reader SlotReader(int16_t slot) {
  return [slot](uint8_t* data, size_t count, std::string* error) -> int64_t {
    const qorwin::UINT read = tarvolk::ReadSlot(slot, data, static_cast<qorwin::UINT>(count));
    if (read == tarvolk::kSlotTransferError) {
      *error = "the system could not read it";
      return -1;
    }
    return read;
  };
}

}  // namespace

int32_t UnpackOnThreads(qorwin::HWND window, const char* container, const char* destination,
                        int threads) {
  if (!tarvolk::CheckRestoreFiles(window, container, destination)) return -1;
  RestoreFiles files;
  files.container = tarvolk::OpenInFreeSlot(container, qorwin::OF_READ);
  if (files.container == tarvolk::kNoSlot) {
    tarvolk::ShowOperationMessage(window, tarvolk::kMessageNotFound, container);
    return -1;
  }
  // Work areas are at most 65520 bytes, so every read fits the slot's 16-bit count.
  ContainerStream stream(SlotReader(files.container),
                         static_cast<uint64_t>(tarvolk::SlotFileSize(files.container)));
  if (!stream.ReadHeader()) {
    files.Close();
    // A header that cannot be read whole is no container, whatever kept it from being read.
    Fault fault = stream.fault();
    if (fault.kind == FaultKind::kReadFailed) fault.kind = FaultKind::kNotContainer;
    ShowRestoreMessage(window, fault, container);
    return -1;
  }
  const tarvolk::ContainerHeader& header = stream.header();
  if (tarvolk::IsRestoredAlready(destination, header)) {
    files.Close();
    return header.sourceSize;
  }

  // The file is restored under a temporary name and replaces the destination only once it is
  // complete and verified; every failure below leaves the destination as it was, and the
  // temporary file goes when `restored` does.
  tarvolk::SafeDestination restored;
  if (restored.Begin(destination, container)) {
    // The temporary file was made empty a moment ago; it is opened as it stands, not emptied
    // again: a file system that sees a file cut to nothing and written anew (ext4) writes it
    // out to the disk at every close, which would cost a third of the restore.
    files.destination = tarvolk::OpenInFreeSlot(restored.TemporaryName(), qorwin::OF_WRITE);
    if (files.destination != tarvolk::kNoSlot && tarvolk::SlotFileSize(files.destination) != 0) {
      tarvolk::CloseSlot(files.destination);
      files.destination = tarvolk::kNoSlot;
    }
  }
  if (files.destination == tarvolk::kNoSlot) {
    files.Close();
    tarvolk::ShowOperationMessage(window, tarvolk::kMessageCreateFailed, destination);
    return -1;
  }

  const UnpackOutcome outcome = UnpackChunks(
      stream, threads,
      [&files](const uint8_t* data, size_t length) {
        const auto count = static_cast<qorwin::UINT>(length);
        return tarvolk::WriteSlot(files.destination, data, count) == count;
      },
      nullptr);
  files.Close();
  if (!outcome.sound) {
    if (outcome.fault.kind == FaultKind::kWriteFailed) {
      tarvolk::ShowOperationMessage(window, tarvolk::kMessageWriteFailed,
                                    outcome.failedMethod == tarvolk::kMethodStored
                                        ? destination
                                        : tarvolk::kChunkPayloadWriteText);
    } else {
      ShowRestoreMessage(window, outcome.fault, container);
    }
    return -1;
  }
  // The restored file takes the date recorded in the header, and the destination's place.
  if (!tarvolk::FinishDestination(window, restored, destination,
                                  tarvolk::DecimalToDosDate(header.sourceDate),
                                  tarvolk::DecimalToDosTime(header.sourceTime))) {
    return -1;
  }
  return static_cast<int32_t>(outcome.restored);
}

}  // namespace qz
