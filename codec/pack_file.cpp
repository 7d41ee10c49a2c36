#include "codec/pack_file.h"

#include "codec/check_value.h"
#include "codec/container_format.h"
#include "codec/file_dates.h"
#include "codec/lzss.h"
#include "codec/newer_destination.h"
#include "codec/operation_steps.h"
#include "files/safe_destination.h"
#include "files/slot_table.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace tarvolk {

namespace {

// Stands in for a file name when a packed chunk's header write falls short.
constexpr char kChunkHeaderWriteText[] = "cmphead fnm2";

constexpr int64_t kLargestContainer = 0x7FFFFFFF;

// The largest container a source of `size` bytes can give: every piece stored unchanged.
int64_t WorstContainerSize(int64_t size) {
  const int64_t pieces = (size + kLzssAreaSize - 1) / kLzssAreaSize;
  return kContainerHeaderSize + size + pieces * kChunkHeaderSize;
}

}  // namespace

int32_t PackFile(qorwin::HWND window, const char* source, const char* destination, uint8_t* input,
                 uint8_t* output) {
  // A missing source leaves nothing to do, without a word (other programs rely on that). One
  // that exists but cannot be read, or is a FIFO or a device, is a failure, not "nothing to do".
  qorwin::WORD sourceDosDate = 0;
  qorwin::WORD sourceDosTime = 0;
  bool sourceDated = false;
  switch (ReadSourceDate(source, &sourceDosDate, &sourceDosTime, &sourceDated)) {
    case SourceCheck::kReadable:
      break;
    case SourceCheck::kMissing:
      return 0;
    case SourceCheck::kUnreadable:
      ShowOperationMessage(window, kMessageCannotRead, source);
      return -1;
  }

  // Newer-destination rule: a missing or undated file counts as date 0, time 0, so a source
  // without a readable date leaves nothing to do, and a missing destination is always made. A
  // destination that is the source itself has its date, so it is never emptied.
  int32_t destinationDate = 0;
  int32_t destinationTime = 0;
  ReadDecimalFileDate(destination, &destinationDate, &destinationTime);
  int32_t sourceDate = 0;
  int32_t sourceTime = 0;
  if (sourceDated) {
    sourceDate = DosDateToDecimal(sourceDosDate);
    sourceTime = DosTimeToDecimal(sourceDosTime);
  }
  if (IsAsNewAs(destinationDate, destinationTime, sourceDate, sourceTime)) return 0;

  int16_t sourceSlot = OpenInFreeSlot(source, qorwin::OF_READ);
  if (sourceSlot == kNoSlot) {
    ShowOperationMessage(window, kMessageNotFound, source);
    return -1;
  }
  // The header's 32-bit sizes must describe the source and the container it can give; a size
  // the system could not even measure reads as negative.
  const int32_t sourceSize = SlotFileSize(sourceSlot);
  if (sourceSize < 0 || WorstContainerSize(sourceSize) > kLargestContainer) {
    CloseSlot(sourceSlot);
    ShowOperationMessage(window, kMessageTooLarge, source);
    return -1;
  }
  // The container is written under a temporary name and replaces the destination only when it
  // is complete; every failure below leaves the destination as it was, and the temporary file
  // goes when `container` does. Every opening of the container names the temporary file.
  SafeDestination container;
  int16_t destinationSlot = kNoSlot;
  if (container.Begin(destination)) {
    destinationSlot = OpenInFreeSlot(container.TemporaryName(), qorwin::OF_CREATE);
  }
  if (destinationSlot == kNoSlot) {
    CloseSlot(sourceSlot);
    ShowOperationMessage(window, kMessageCreateFailed, destination);
    return -1;
  }

  ContainerHeader header = NewContainerHeader();
  header.sourceSize = sourceSize;
  header.sourceDate = sourceDate;
  header.sourceTime = sourceTime;
  SetSourceName(header, source);

  // The header is written twice: now with the totals at 0, so that a temporary file a crash
  // left half written is refused by the reader, and again at the end with the final totals and
  // the check value of every byte read.
  uint8_t headerBytes[kContainerHeaderSize];
  WriteContainerHeader(header, headerBytes);
  if (WriteSlot(destinationSlot, headerBytes, kContainerHeaderSize) != kContainerHeaderSize) {
    CloseSlot(destinationSlot);
    CloseSlot(sourceSlot);
    ShowOperationMessage(window, kMessageWriteFailed, destination);
    return -1;
  }
  int32_t containerSize = kContainerHeaderSize;
  int32_t payloadTotal = 0;
  int32_t sourcePosition = 0;
  uint32_t checkValue = kEmptyCheckValue;

  for (;;) {
    const uint16_t pieceLength =
        ReadSlot(sourceSlot, input, static_cast<qorwin::UINT>(kLzssAreaSize));
    if (pieceLength == 0) break;
    if (pieceLength == 0xFFFF) {
      CloseSlot(destinationSlot);
      CloseSlot(sourceSlot);
      ShowOperationMessage(window, kMessageReadFailed, source);
      return -1;
    }
    // A source that grew while it was read may outgrow the 32-bit sizes.
    if (containerSize + int64_t{kChunkHeaderSize} + pieceLength > kLargestContainer) {
      CloseSlot(destinationSlot);
      CloseSlot(sourceSlot);
      ShowOperationMessage(window, kMessageTooLarge, source);
      return -1;
    }
    sourcePosition += pieceLength;
    checkValue = ExtendCheckValue(checkValue, input, pieceLength);

    // No file stays open while the encoder runs.
    CloseSlot(destinationSlot);
    CloseSlot(sourceSlot);
    qorwin::EnableWindow(window, qorwin::FALSE);
    const int32_t packedLength = LzssEncode(input, output, pieceLength);
    qorwin::EnableWindow(window, qorwin::TRUE);

    sourceSlot = OpenInFreeSlot(source, qorwin::OF_READ);
    if (sourceSlot == kNoSlot) {
      ShowOperationMessage(window, kMessageOpenFailed, source);
      return -1;
    }
    if (SeekSlot(sourceSlot, sourcePosition) != 0) {
      CloseSlot(sourceSlot);
      ShowOperationMessage(window, kMessageSeekFailed, source);
      return -1;
    }
    destinationSlot = OpenInFreeSlot(container.TemporaryName(), qorwin::OF_WRITE);
    if (destinationSlot == kNoSlot) {
      CloseSlot(sourceSlot);
      ShowOperationMessage(window, kMessageOpenFailed, destination);
      return -1;
    }

    ChunkHeader chunk{};
    chunk.pieceLength = pieceLength;
    uint8_t chunkBytes[kChunkHeaderSize];
    if (packedLength == 0) {
      // The encoder refused the piece: it is stored as it stands.
      chunk.method = kMethodStored;
      chunk.payloadLength = pieceLength;
      WriteChunkHeader(chunk, chunkBytes);
      if (WriteSlot(destinationSlot, chunkBytes, kChunkHeaderSize) != kChunkHeaderSize ||
          WriteSlot(destinationSlot, input, pieceLength) != pieceLength) {
        CloseSlot(destinationSlot);
        CloseSlot(sourceSlot);
        ShowOperationMessage(window, kMessageWriteFailed, destination);
        return -1;
      }
    } else {
      const auto payloadLength = static_cast<uint16_t>(packedLength);
      chunk.method = kMethodLzss;
      chunk.payloadLength = payloadLength;
      WriteChunkHeader(chunk, chunkBytes);
      if (WriteSlot(destinationSlot, chunkBytes, kChunkHeaderSize) != kChunkHeaderSize) {
        CloseSlot(destinationSlot);
        CloseSlot(sourceSlot);
        ShowOperationMessage(window, kMessageWriteFailed, kChunkHeaderWriteText);
        return -1;
      }
      if (WriteSlot(destinationSlot, output, payloadLength) != payloadLength) {
        CloseSlot(destinationSlot);
        CloseSlot(sourceSlot);
        ShowOperationMessage(window, kMessageWriteFailed, kChunkPayloadWriteText);
        return -1;
      }
    }
    payloadTotal += chunk.payloadLength;
    containerSize += kChunkHeaderSize + chunk.payloadLength;
  }

  CloseSlot(destinationSlot);
  CloseSlot(sourceSlot);
  destinationSlot = OpenInFreeSlot(container.TemporaryName(), qorwin::OF_READWRITE);
  if (destinationSlot == kNoSlot) {
    ShowOperationMessage(window, kMessageOpenFailed, destination);
    return -1;
  }
  header.payloadTotal = payloadTotal;
  header.containerSize = containerSize;
  SetCheckMark(header, checkValue);
  WriteContainerHeader(header, headerBytes);
  if (WriteSlot(destinationSlot, headerBytes, kContainerHeaderSize) != kContainerHeaderSize) {
    CloseSlot(destinationSlot);
    ShowOperationMessage(window, kMessageCannotWrite, destination);
    return -1;
  }
  CloseSlot(destinationSlot);

  // The container takes the source's date, and the destination's place.
  if (!FinishDestination(window, container, destination, sourceDosDate, sourceDosTime)) return -1;
  return containerSize;
}

}  // namespace tarvolk
