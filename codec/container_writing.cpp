#include "codec/container_writing.h"

#include "codec/file_dates.h"
#include "codec/lzss.h"
#include "codec/newer_destination.h"
#include "codec/source_identity.h"
#include "files/safe_destination.h"
#include "files/slot_table.h"

namespace tarvolk {

namespace {

constexpr int64_t kLargestContainer = 0x7FFFFFFF;

// The largest container a source of `size` bytes can give: every piece stored unchanged.
constexpr int64_t WorstContainerSize(int64_t size) {
  const int64_t pieces = (size + kLzssAreaSize - 1) / kLzssAreaSize;
  return kContainerHeaderSize + size + pieces * kChunkHeaderSize;
}

static_assert(WorstContainerSize(kLargestSource) == kLargestContainer);
static_assert(WorstContainerSize(int64_t{kLargestSource} + 1) > kLargestContainer);

}  // namespace

void PackFiles::Close() {
  CloseSlot(container);
  CloseSlot(source);
  container = kNoSlot;
  source = kNoSlot;
}

int32_t FailPacking(qorwin::HWND window, PackFiles& files, qorwin::WORD number, const char* name) {
  files.Close();
  ShowOperationMessage(window, number, name);
  return -1;
}

int32_t BeginContainer(qorwin::HWND window, const char* source, const char* destination,
                       SafeDestination& container, PackFiles& files, ContainerStart* start,
                       ContainerOpening opening) {
  // An empty name names no file at all, not one that happens to be missing: its source cannot
  // be found, and the command has failed.
  if (source[0] == '\0') {
    ShowOperationMessage(window, kMessageNotFound, source);
    return -1;
  }
  // A missing source leaves nothing to do, without a word (other programs rely on that). One
  // that exists but cannot be read, or is a FIFO or a device, is a failure, not "nothing to do".
  bool sourceDated = false;
  switch (ReadSourceDate(source, &start->sourceDosDate, &start->sourceDosTime, &sourceDated)) {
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
    sourceDate = DosDateToDecimal(start->sourceDosDate);
    sourceTime = DosTimeToDecimal(start->sourceDosTime);
  }
  // A FIFO or a device is never replaced, whatever its date says; nor is a directory.
  if (IsUnreplaceable(destination)) {
    ShowOperationMessage(window, kMessageCreateFailed, destination);
    return -1;
  }
  if (IsAsNewAs(destinationDate, destinationTime, sourceDate, sourceTime)) return 0;

  files.source = OpenInFreeSlot(source, qorwin::OF_READ);
  if (files.source == kNoSlot) return FailPacking(window, files, kMessageNotFound, source);
  // The header's 32-bit sizes must describe the source and the container it can give; a size
  // the system could not even measure reads as negative.
  const int32_t sourceSize = SlotFileSize(files.source);
  if (sourceSize < 0 || sourceSize > kLargestSource) {
    return FailPacking(window, files, kMessageTooLarge, source);
  }
  // The file measured here is the one every later opening must find.
  start->source = source;
  if (!ReadSlotIdentity(files.source, &start->sourceIdentity) ||
      start->sourceIdentity.size != sourceSize) {
    return FailPacking(window, files, kMessageReadFailed, source);
  }
  // The container is written under a temporary name and replaces the destination only when it
  // is complete; every failure after this leaves the destination as it was, and the temporary
  // file goes when `container` does. Every opening of the container names the temporary file.
  if (container.Begin(destination, source)) {
    if (opening == ContainerOpening::kCreate) {
      files.container = OpenInFreeSlot(container.TemporaryName(), qorwin::OF_CREATE);
    } else {
      files.container = OpenInFreeSlot(container.TemporaryName(), qorwin::OF_WRITE);
      // Only the empty file that was made is written into.
      if (files.container != kNoSlot && SlotFileSize(files.container) != 0) {
        CloseSlot(files.container);
        files.container = kNoSlot;
      }
    }
  }
  if (files.container == kNoSlot) {
    return FailPacking(window, files, kMessageCreateFailed, destination);
  }

  ContainerHeader& header = start->header;
  header = NewContainerHeader();
  header.sourceSize = sourceSize;
  header.sourceDate = sourceDate;
  header.sourceTime = sourceTime;
  SetSourceName(header, source);

  // The header is written twice: now with the totals at 0, so that a temporary file a crash
  // left half written is refused by the reader, and again at the end with the final totals and
  // the check value of every byte read.
  uint8_t headerBytes[kContainerHeaderSize];
  WriteContainerHeader(header, headerBytes);
  if (WriteSlot(files.container, headerBytes, kContainerHeaderSize) != kContainerHeaderSize) {
    return FailPacking(window, files, kMessageWriteFailed, destination);
  }
  return 1;
}

int32_t ReadSourcePiece(const PackFiles& files, int32_t* unread, uint8_t* input) {
  if (*unread == 0) return 0;
  const auto wanted = static_cast<qorwin::UINT>(*unread < kLzssAreaSize ? *unread : kLzssAreaSize);
  const qorwin::UINT read = ReadSlot(files.source, input, wanted);
  // A regular file reads short only at its end.
  if (read == kSlotTransferError || read != wanted) return -1;
  *unread -= static_cast<int32_t>(read);
  return static_cast<int32_t>(read);
}

bool WriteChunk(const char* destination, PackFiles& files, const uint8_t* piece,
                int32_t pieceLength, const uint8_t* packed, int32_t packedLength,
                ContainerTotals& totals, const char** failedName) {
  ChunkHeader chunk{};
  chunk.pieceLength = pieceLength;
  uint8_t chunkBytes[kChunkHeaderSize];
  if (packedLength == 0) {
    // The encoder refused the piece: it is stored as it stands.
    const auto length = static_cast<qorwin::UINT>(pieceLength);
    chunk.method = kMethodStored;
    chunk.payloadLength = pieceLength;
    WriteChunkHeader(chunk, chunkBytes);
    if (WriteSlot(files.container, chunkBytes, kChunkHeaderSize) != kChunkHeaderSize ||
        WriteSlot(files.container, piece, length) != length) {
      *failedName = destination;
      return false;
    }
  } else {
    const auto payloadLength = static_cast<qorwin::UINT>(packedLength);
    chunk.method = kMethodLzss;
    chunk.payloadLength = packedLength;
    WriteChunkHeader(chunk, chunkBytes);
    if (WriteSlot(files.container, chunkBytes, kChunkHeaderSize) != kChunkHeaderSize) {
      *failedName = kChunkHeaderWriteText;
      return false;
    }
    if (WriteSlot(files.container, packed, payloadLength) != payloadLength) {
      *failedName = kChunkPayloadWriteText;
      return false;
    }
  }
  totals.payloadTotal += chunk.payloadLength;
  totals.containerSize += kChunkHeaderSize + chunk.payloadLength;
  return true;
}

bool AppendChunk(qorwin::HWND window, const char* destination, PackFiles& files,
                 const uint8_t* piece, int32_t pieceLength, const uint8_t* packed,
                 int32_t packedLength, ContainerTotals& totals) {
  const char* failedName = nullptr;
  if (WriteChunk(destination, files, piece, pieceLength, packed, packedLength, totals,
                 &failedName)) {
    return true;
  }
  FailPacking(window, files, kMessageWriteFailed, failedName);
  return false;
}

int32_t FinishContainer(qorwin::HWND window, const char* destination, SafeDestination& container,
                        PackFiles& files, ContainerStart& start, const ContainerTotals& totals,
                        uint32_t checkValue) {
  // Every piece came from the file that was measured: a compress that kept its source open
  // read one file throughout, but another program may have written into it, or put another
  // file under its name, which the program's own reopenings would have found.
  const bool unchanged = IsMeasuredSource(files.source, start.sourceIdentity);
  files.Close();
  const qorwin::WORD sourceFault =
      unchanged ? CheckSourceName(start.source, start.sourceIdentity) : kMessageReadFailed;
  if (sourceFault != 0) return FailPacking(window, files, sourceFault, start.source);

  files.container = OpenInFreeSlot(container.TemporaryName(), qorwin::OF_READWRITE);
  if (files.container == kNoSlot) {
    return FailPacking(window, files, kMessageOpenFailed, destination);
  }
  ContainerHeader& header = start.header;
  header.payloadTotal = totals.payloadTotal;
  header.containerSize = totals.containerSize;
  SetCheckMark(header, checkValue);
  uint8_t headerBytes[kContainerHeaderSize];
  WriteContainerHeader(header, headerBytes);
  if (WriteSlot(files.container, headerBytes, kContainerHeaderSize) != kContainerHeaderSize) {
    return FailPacking(window, files, kMessageCannotWrite, destination);
  }
  files.Close();

  // The container takes the source's date, and the destination's place.
  if (!FinishDestination(window, container, destination, start.sourceDosDate,
                         start.sourceDosTime)) {
    return -1;
  }
  return totals.containerSize;
}

}  // namespace tarvolk
