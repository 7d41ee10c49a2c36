#include "codec/unpack_file.h"

#include "codec/container_reading.h"
#include "codec/restore_steps.h"
#include "files/safe_destination.h"
#include "platform/user/user.h"

namespace tarvolk {

int32_t UnpackFile(qorwin::HWND window, const char* container, const char* destination,
                   uint8_t* input, uint8_t* output, BetweenPieces betweenPieces) {
  // The checks before the container is opened, then its header (codec/container_reading.h).
  if (!CheckRestoreFiles(window, container, destination)) return -1;
  RestoreFiles files;
  ContainerReading reading;
  ReadFault fault = OpenContainer(files, container, reading);
  if (fault.IsFault()) return FailRestoring(window, files, fault, container, destination);

  // A missing or undated destination is always restored.
  if (IsRestoredAlready(destination, reading.header)) {
    files.Close();
    return reading.header.sourceSize;
  }

  // Every failure from here on leaves the destination as it was.
  SafeDestination restored;
  fault = CreateRestored(files, restored, container, destination, RestoredOpening::kCreate);
  if (fault.IsFault()) return FailRestoring(window, files, fault, container, destination);

  for (;;) {
    ContainerChunk chunk;
    fault = ReadNextChunk(reading, &chunk, input);
    if (fault.IsFault()) return FailRestoring(window, files, fault, container, destination);
    if (!chunk.present) break;

    // No file stays open while the piece is decoded and other messages are let through.
    files.Close();
    qorwin::EnableWindow(window, qorwin::FALSE);
    const ContainerPiece piece = DecodeChunk(chunk, input, output);
    if (betweenPieces != kNothingBetweenPieces) betweenPieces();
    qorwin::EnableWindow(window, qorwin::TRUE);

    fault = CheckPiece(reading, chunk, piece);
    if (!fault.IsFault()) fault = ReopenRestoreFiles(files, container, restored, reading, chunk);
    if (!fault.IsFault()) fault = WritePiece(files, chunk, piece);
    if (fault.IsFault()) return FailRestoring(window, files, fault, container, destination);
    TakePiece(reading, piece);
  }

  // Every byte the header promises must have come back, and, where the writer recorded it, as
  // the writer read it. The restored file takes the date recorded in the header, and the
  // destination's place.
  files.Close();
  fault = FinishReading(reading);
  if (fault.IsFault()) return FailRestoring(window, files, fault, container, destination);
  if (!FinishDestination(window, restored, destination, DecimalToDosDate(reading.header.sourceDate),
                         DecimalToDosTime(reading.header.sourceTime))) {
    return -1;
  }
  return static_cast<int32_t>(reading.restored);
}

}  // namespace tarvolk
