#include "tools/qz/parallel_unpack.h"

#include "codec/container_faults.h"
#include "codec/container_reading.h"
#include "codec/operation_steps.h"
#include "codec/restore_steps.h"
#include "files/safe_destination.h"
#include "files/slot_table.h"
#include "tools/qz/chunk_pipeline.h"
#include "tools/qz/chunk_reader.h"

namespace qz {

int32_t UnpackOnThreads(qorwin::HWND window, const char* container, const char* destination,
                        int threads) {
  // The program's steps before the chunks (codec/restore_steps.h), with their messages.
  if (!tarvolk::CheckRestoreFiles(window, container, destination)) return -1;
  tarvolk::RestoreFiles files;
  tarvolk::ContainerReading reading;
  tarvolk::ReadFault fault = tarvolk::OpenContainer(files, container, reading);
  if (fault.IsFault()) return tarvolk::FailRestoring(window, files, fault, container, destination);
  if (tarvolk::IsRestoredAlready(destination, reading.header)) {
    files.Close();
    return reading.header.sourceSize;
  }
  // The temporary file was made empty a moment ago; it is opened as it stands, not emptied
  // again: a file system that sees a file cut to nothing and written anew (ext4) writes it out
  // to the disk at every close, which would cost a third of the restore.
  tarvolk::SafeDestination restored;
  fault = tarvolk::CreateRestored(files, restored, container, destination,
                                   tarvolk::RestoredOpening::kAsMade);
  if (fault.IsFault()) return tarvolk::FailRestoring(window, files, fault, container, destination);

  // The chunks, read on through the container's slot, which stays open throughout (no message
  // is shown while it is), decoded on the other threads.
  ChunkReader reader(reading);
  const UnpackOutcome outcome = UnpackChunks(
      reader, threads,
      [&files](const uint8_t* data, size_t length) {
        const auto count = static_cast<qorwin::UINT>(length);
        return tarvolk::WriteSlot(files.destination, data, count) == count;
      },
      nullptr);
  if (!outcome.sound()) {
    return tarvolk::FailRestoring(window, files, outcome.fault, container, destination);
  }
  files.Close();
  // The restored file takes the date recorded in the header, and the destination's place.
  if (!tarvolk::FinishDestination(window, restored, destination,
                                  tarvolk::DecimalToDosDate(reading.header.sourceDate),
                                  tarvolk::DecimalToDosTime(reading.header.sourceTime))) {
    return -1;
  }
  return static_cast<int32_t>(outcome.restored);
}

}  // namespace qz
