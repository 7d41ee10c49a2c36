#include "codec/unpack_file.h"

#include "codec/container_format.h"
#include "codec/file_dates.h"
#include "codec/lzss.h"
#include "codec/operation_steps.h"
#include "codec/pump_messages.h"
#include "codec/same_file.h"
#include "files/slot_table.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "shell/messages.h"

namespace tarvolk {

namespace {

constexpr int64_t kLargestResult = 0x7FFFFFFF;

}  // namespace

int32_t UnpackFile(qorwin::HWND window, const char* container, const char* destination,
                   uint8_t* input, uint8_t* output) {
  // Creating the destination would empty the very container about to be read.
  if (IsSameFile(container, destination)) {
    ShowOperationMessage(window, kMessageAlreadyExists, destination);
    return -1;
  }

  // A missing or undated destination counts as date 0, time 0 and is always restored.
  int32_t destinationDate = 0;
  int32_t destinationTime = 0;
  ReadDecimalFileDate(destination, &destinationDate, &destinationTime);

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

  if (destinationDate > header.sourceDate ||
      (destinationDate == header.sourceDate && destinationTime >= header.sourceTime)) {
    CloseSlot(containerSlot);
    return header.sourceSize;
  }

  int16_t destinationSlot = OpenInFreeSlot(destination, qorwin::OF_CREATE);
  if (destinationSlot == kNoSlot) {
    CloseSlot(containerSlot);
    ShowOperationMessage(window, kMessageCreateFailed, destination);
    return -1;
  }

  int32_t containerPosition = kContainerHeaderSize;
  int32_t total = 0;
  for (;;) {
    // The chunks end where a whole chunk header can no longer be read, in whatever way.
    uint8_t chunkBytes[kChunkHeaderSize];
    if (ReadSlot(containerSlot, chunkBytes, kChunkHeaderSize) != kChunkHeaderSize) break;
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
    // A stream that asks for more than the work area holds is damage too.
    if (outputFull) {
      ShowOperationMessage(window, kMessageReadFailed, container);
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
    destinationSlot = OpenInFreeSlot(destination, qorwin::OF_WRITE);
    if (destinationSlot == kNoSlot) {
      CloseSlot(containerSlot);
      ShowOperationMessage(window, kMessageOpenFailed, destination);
      return -1;
    }

    // A damaged container can hold more than the 32-bit result can count.
    const int32_t pieceLength = chunk.method == kMethodStored ? payloadLength : decodedLength;
    if (total + int64_t{pieceLength} > kLargestResult) {
      CloseSlot(destinationSlot);
      CloseSlot(containerSlot);
      ShowOperationMessage(window, kMessageTooLarge, container);
      return -1;
    }
    if (chunk.method == kMethodStored) {
      if (WriteSlot(destinationSlot, input, payloadLength) != payloadLength) {
        CloseSlot(destinationSlot);
        CloseSlot(containerSlot);
        ShowOperationMessage(window, kMessageWriteFailed, destination);
        return -1;
      }
      total += payloadLength;
    } else {
      const auto decodedCount = static_cast<uint16_t>(decodedLength);
      if (WriteSlot(destinationSlot, output, decodedCount) != decodedCount) {
        CloseSlot(destinationSlot);
        CloseSlot(containerSlot);
        ShowOperationMessage(window, kMessageWriteFailed, kChunkPayloadWriteText);
        return -1;
      }
      total += decodedCount;
    }
  }

  CloseSlot(destinationSlot);
  CloseSlot(containerSlot);
  // The restored file takes the date recorded in the header; a failure to set it is not worth
  // a message.
  SetFileDate(destination, DecimalToDosDate(header.sourceDate),
              DecimalToDosTime(header.sourceTime));
  return total;
}

}  // namespace tarvolk
