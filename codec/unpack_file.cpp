#include "codec/unpack_file.h"

#include "codec/check_value.h"
#include "codec/container_format.h"
#include "codec/lzss.h"
#include "codec/operation_steps.h"
#include "codec/pump_messages.h"
#include "codec/restore_steps.h"
#include "files/safe_destination.h"
#include "files/slot_table.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "program/messages.h"

namespace tarvolk {

int32_t UnpackFile(qorwin::HWND window, const char* container, const char* destination,
                   uint8_t* input, uint8_t* output) {
  // The destination must not be the container; the container must be there and readable.
  if (!CheckRestoreFiles(window, container, destination)) return -1;

  int16_t containerSlot = OpenInFreeSlot(container, qorwin::OF_READ);
  if (containerSlot == kNoSlot) {
    ShowOperationMessage(window, kMessageNotFound, container);
    return -1;
  }
  uint8_t headerBytes[kContainerHeaderSize];
  if (ReadSlot(containerSlot, headerBytes, kContainerHeaderSize) != kContainerHeaderSize) {
    CloseSlot(containerSlot);
    ShowTextMessage(window, kNotContainerText, container);
    return -1;
  }
  const ContainerHeader header = ReadContainerHeader(headerBytes);
  if (header.magic[0] != 'Q' || header.magic[1] != 'Z' ||
      header.containerSize != SlotFileSize(containerSlot)) {
    CloseSlot(containerSlot);
    ShowTextMessage(window, kNotContainerText, container);
    return -1;
  }
  if (header.version != kContainerVersion) {
    CloseSlot(containerSlot);
    ShowTextMessage(window, kUnsupportedVersionText, container);
    return -1;
  }
  // Values that no writer produces (a negative size, a date that is no calendar date) are
  // damage; taken as they stand they would give a result below -1, or no file at all.
  if (!HasSoundValues(header)) {
    CloseSlot(containerSlot);
    ShowTextMessage(window, kNotContainerText, container);
    return -1;
  }
  // Containers written here carry the check value of the original bytes; others are restored
  // as they always were.
  uint32_t recordedCheckValue = 0;
  const bool checked = ReadCheckMark(header, &recordedCheckValue);

  // A missing or undated destination is always restored.
  if (IsRestoredAlready(destination, header)) {
    CloseSlot(containerSlot);
    return header.sourceSize;
  }

  // The file is restored under a temporary name and replaces the destination only once it is
  // complete and verified; every failure below leaves the destination as it was, and the
  // temporary file goes when `restored` does. Every opening of the output names the temporary
  // file, so a command run nested in the pump that names the same destination writes a file of
  // its own, and whichever finishes last leaves its complete file.
  SafeDestination restored;
  int16_t destinationSlot = kNoSlot;
  if (restored.Begin(destination, container)) {
    destinationSlot = OpenInFreeSlot(restored.TemporaryName(), qorwin::OF_CREATE);
  }
  if (destinationSlot == kNoSlot) {
    CloseSlot(containerSlot);
    ShowOperationMessage(window, kMessageCreateFailed, destination);
    return -1;
  }

  int32_t containerPosition = kContainerHeaderSize;
  int32_t total = 0;
  uint32_t checkValue = kEmptyCheckValue;
  for (;;) {
    // The chunks end where a whole chunk header can no longer be read; a read that fails is
    // a failure, never the end.
    uint8_t chunkBytes[kChunkHeaderSize];
    const qorwin::UINT headerRead = ReadSlot(containerSlot, chunkBytes, kChunkHeaderSize);
    if (headerRead == kSlotTransferError) {
      CloseSlot(destinationSlot);
      CloseSlot(containerSlot);
      ShowOperationMessage(window, kMessageReadFailed, container);
      return -1;
    }
    if (headerRead != kChunkHeaderSize) break;
    const ChunkHeader chunk = ReadChunkHeader(chunkBytes);
    if (chunk.method != kMethodStored && chunk.method != kMethodLzss) {
      CloseSlot(destinationSlot);
      CloseSlot(containerSlot);
      ShowTextMessage(window, kUnsupportedVersionText, container);
      return -1;
    }
    containerPosition += kChunkHeaderSize;

    // A payload longer than the work area is damage: it is refused before a byte is read.
    if (chunk.payloadLength < 0 || chunk.payloadLength > kLzssAreaSize) {
      CloseSlot(destinationSlot);
      CloseSlot(containerSlot);
      ShowOperationMessage(window, kMessageReadFailed, container);
      return -1;
    }
    const auto payloadLength = static_cast<uint16_t>(chunk.payloadLength);
    const qorwin::UINT payloadRead = ReadSlot(containerSlot, input, payloadLength);
    if (static_cast<int32_t>(payloadRead) != chunk.payloadLength) {
      CloseSlot(destinationSlot);
      CloseSlot(containerSlot);
      ShowOperationMessage(window, kMessageReadFailed, container);
      return -1;
    }
    containerPosition += payloadLength;

    // No file stays open while the piece is decoded and other messages are let through.
    CloseSlot(destinationSlot);
    CloseSlot(containerSlot);
    qorwin::EnableWindow(window, qorwin::FALSE);
    int32_t decodedLength = 0;
    bool outputFull = false;
    if (chunk.method == kMethodLzss) {
      decodedLength = LzssDecode(input, output, payloadLength, &outputFull);
    }
    PumpMessages();
    qorwin::EnableWindow(window, qorwin::TRUE);
    // A stream that asks for more than the work area holds is damage too; so is, where the
    // writer recorded its check value, a piece of another length than the chunk says.
    const uint8_t* piece = chunk.method == kMethodStored ? input : output;
    const int32_t pieceLength = chunk.method == kMethodStored ? payloadLength : decodedLength;
    if (outputFull || (checked && pieceLength != chunk.pieceLength)) {
      ShowOperationMessage(window, kMessageReadFailed, container);
      return -1;
    }
    // The pieces can never add up to the recorded size once they outgrow it.
    if (total + int64_t{pieceLength} > header.sourceSize) {
      ShowOperationMessage(window, kMessageReadCompletely, container);
      return -1;
    }

    containerSlot = OpenInFreeSlot(container, qorwin::OF_READ);
    if (containerSlot == kNoSlot) {
      ShowOperationMessage(window, kMessageOpenFailed, container);
      return -1;
    }
    if (SeekSlot(containerSlot, containerPosition) != 0) {
      CloseSlot(containerSlot);
      ShowOperationMessage(window, kMessageSeekFailed, container);
      return -1;
    }
    destinationSlot = OpenInFreeSlot(restored.TemporaryName(), qorwin::OF_WRITE);
    if (destinationSlot == kNoSlot) {
      CloseSlot(containerSlot);
      ShowOperationMessage(window, kMessageOpenFailed, destination);
      return -1;
    }

    const auto count = static_cast<uint16_t>(pieceLength);
    if (WriteSlot(destinationSlot, piece, count) != count) {
      CloseSlot(destinationSlot);
      CloseSlot(containerSlot);
      ShowOperationMessage(window, kMessageWriteFailed,
                           chunk.method == kMethodStored ? destination : kChunkPayloadWriteText);
      return -1;
    }
    total += count;
    if (checked) checkValue = ExtendCheckValue(checkValue, piece, count);
  }

  CloseSlot(destinationSlot);
  CloseSlot(containerSlot);
  // Every byte the header promises must have come back, and, where the writer recorded it, as
  // the writer read it.
  if (total != header.sourceSize) {
    ShowOperationMessage(window, kMessageReadCompletely, container);
    return -1;
  }
  if (checked && checkValue != recordedCheckValue) {
    ShowOperationMessage(window, kMessageReadFailed, container);
    return -1;
  }
  // The restored file takes the date recorded in the header, and the destination's place.
  if (!FinishDestination(window, restored, destination, DecimalToDosDate(header.sourceDate),
                         DecimalToDosTime(header.sourceTime))) {
    return -1;
  }
  return total;
}

}  // namespace tarvolk
