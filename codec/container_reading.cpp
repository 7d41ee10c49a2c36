#include "codec/container_reading.h"

#include "codec/lzss.h"
#include "files/slot_table.h"

namespace tarvolk {

namespace {

int32_t ReadFromSlot(void* source, uint8_t* data, int32_t count) {
  const int16_t slot = *static_cast<const int16_t*>(source);
  const qorwin::UINT read = ReadSlot(slot, data, static_cast<qorwin::UINT>(count));
  if (read == kSlotTransferError) return -1;
  return static_cast<int32_t>(read);
}

// Reads `count` bytes at the reading's position and moves it on by what was read.
int32_t ReadBytes(ContainerReading& reading, uint8_t* data, int32_t count) {
  const int32_t read = reading.input.read(reading.input.source, data, count);
  if (read > 0) reading.position += read;
  return read;
}

ReadFault Fault(ContainerFault fault, int64_t offset, int64_t found, int64_t expected = 0) {
  ReadFault result;
  result.fault = fault;
  result.offset = offset;
  result.found = found;
  result.expected = expected;
  return result;
}

ReadFault ChunkFault(ContainerFault fault, const ContainerChunk& chunk, int64_t found,
                     int64_t expected = 0) {
  ReadFault result = Fault(fault, chunk.offset, found, expected);
  result.chunk = chunk.number;
  return result;
}

}  // namespace

ContainerInput SlotInput(const int16_t* slot) {
  return {ReadFromSlot, const_cast<int16_t*>(slot)};
}

ReadFault ReadHeader(ContainerReading& reading) {
  uint8_t bytes[kContainerHeaderSize];
  const int32_t read = ReadBytes(reading, bytes, kContainerHeaderSize);
  // A header that cannot be read whole is no container, whatever kept it from being read.
  if (read < 0) return Fault(ContainerFault::kHeaderUnreadable, 0, reading.position);
  if (read != kContainerHeaderSize) return Fault(ContainerFault::kHeaderCutShort, 0, read);
  reading.header = ReadContainerHeader(bytes);
  const ContainerHeader& header = reading.header;
  // Both letters are compared at once.
  if (header.magic[0] != 'Q' || header.magic[1] != 'Z') {
    return Fault(ContainerFault::kMagicMissing, 0, 0);
  }
  if (reading.sizeKnown && header.containerSize != reading.fileSize) {
    return Fault(ContainerFault::kSizeNotTheFiles, 12, header.containerSize, reading.fileSize);
  }
  if (header.version != kContainerVersion) {
    return Fault(ContainerFault::kVersionUnsupported, 2, header.version, kContainerVersion);
  }
  // Values that no writer produces (a negative size, a date that is no calendar date) are
  // damage; taken as they stand they would give a result below -1, or no file at all.
  switch (FirstUnsoundField(header)) {
    case -1:
      break;
    case 4:
      return Fault(ContainerFault::kSizeNegative, 4, header.payloadTotal);
    case 8:
      return Fault(ContainerFault::kSizeNegative, 8, header.sourceSize);
    case 12:
      return Fault(ContainerFault::kSizeNegative, 12, header.containerSize);
    case 32:
      return Fault(ContainerFault::kDateNotACalendarDate, 32, header.sourceDate);
    default:
      return Fault(ContainerFault::kTimeNotATimeOfDay, 36, header.sourceTime);
  }
  // Containers written here carry the check value of the original bytes; others are restored
  // as they always were. A mark with a few bits flipped is damage, not another writer's field:
  // taken for none, it would let every damage after it through unchecked.
  int32_t differingBits = 0;
  switch (FindCheckMark(header, &reading.recordedCheckValue, &differingBits)) {
    case CheckMark::kPresent:
      reading.checked = true;
      break;
    case CheckMark::kDamaged:
      return Fault(ContainerFault::kMarkDamaged, 40, differingBits, 0);
    case CheckMark::kAbsent:
      reading.checked = false;
      break;
  }
  return {};
}

ReadFault ReadNextChunk(ContainerReading& reading, ContainerChunk* chunk, uint8_t* payload) {
  *chunk = ContainerChunk{};
  chunk->number = reading.chunks;
  chunk->offset = reading.position;
  // The chunks end where a whole chunk header can no longer be read; a read that fails is a
  // failure, never the end.
  uint8_t bytes[kChunkHeaderSize];
  const int32_t headerRead = ReadBytes(reading, bytes, kChunkHeaderSize);
  if (headerRead < 0) return ChunkFault(ContainerFault::kChunkHeaderUnreadable, *chunk, 0);
  if (headerRead != kChunkHeaderSize) {
    // A pipe's bytes could not be measured beforehand: they must be the whole container, no
    // more, no less.
    if (!reading.sizeKnown && reading.position != reading.header.containerSize) {
      return Fault(ContainerFault::kSizeNotTheBytesRead, reading.position, reading.position,
                   reading.header.containerSize);
    }
    return {};
  }
  chunk->present = true;
  chunk->header = ReadChunkHeader(bytes);
  ++reading.chunks;
  const ChunkHeader& header = chunk->header;
  if (header.method != kMethodStored && header.method != kMethodLzss) {
    return ChunkFault(ContainerFault::kMethodUnknown, *chunk, header.method);
  }
  // A payload longer than the work area is damage: it is refused before a byte is read.
  if (header.payloadLength < 0 || header.payloadLength > kLzssAreaSize) {
    return ChunkFault(ContainerFault::kPayloadTooLong, *chunk,
                      static_cast<uint32_t>(header.payloadLength), kLzssAreaSize);
  }
  const int32_t payloadRead = ReadBytes(reading, payload, header.payloadLength);
  if (payloadRead < 0) {
    return ChunkFault(ContainerFault::kPayloadUnreadable, *chunk, header.payloadLength);
  }
  if (payloadRead != header.payloadLength) {
    return ChunkFault(ContainerFault::kPayloadCutShort, *chunk, header.payloadLength,
                      reading.position);
  }
  // Bytes beyond the recorded size are no part of the container.
  if (!reading.sizeKnown && reading.position > reading.header.containerSize) {
    return ChunkFault(ContainerFault::kPayloadPastContainerSize, *chunk, header.payloadLength,
                      reading.header.containerSize);
  }
  return {};
}

ContainerPiece DecodeChunk(const ContainerChunk& chunk, const uint8_t* payload, uint8_t* output) {
  ContainerPiece piece;
  if (chunk.header.method == kMethodStored) {
    piece.bytes = payload;
    piece.length = chunk.header.payloadLength;
    return piece;
  }
  bool outputFull = false;
  piece.bytes = output;
  piece.length = LzssDecode(payload, output, chunk.header.payloadLength, &outputFull);
  piece.whole = !outputFull;
  return piece;
}

ReadFault CheckPiece(const ContainerReading& reading, const ContainerChunk& chunk,
                     const ContainerPiece& piece) {
  // A stream that asks for more than the work area holds is damage; so is, where the writer
  // recorded its check value, a piece of another length than the chunk says.
  if (!piece.whole) return ChunkFault(ContainerFault::kStreamTooLong, chunk, kLzssAreaSize);
  if (reading.checked && piece.length != chunk.header.pieceLength) {
    return ChunkFault(ContainerFault::kPieceLengthDiffers, chunk, piece.length,
                      chunk.header.pieceLength);
  }
  // The pieces can never add up to the recorded size once they outgrow it.
  if (reading.restored + piece.length > reading.header.sourceSize) {
    return ChunkFault(ContainerFault::kPiecesPastSourceSize, chunk,
                      reading.restored + piece.length, reading.header.sourceSize);
  }
  return {};
}

void TakePiece(ContainerReading& reading, const ContainerPiece& piece) {
  reading.restored += piece.length;
  if (reading.checked) {
    reading.checkValue =
        ExtendCheckValue(reading.checkValue, piece.bytes, static_cast<size_t>(piece.length));
  }
}

void TakePiecePart(ContainerReading& reading, int32_t length, uint32_t checkValuePart) {
  reading.restored += length;
  if (reading.checked) {
    reading.checkValue =
        JoinCheckValuePart(reading.checkValue, checkValuePart, static_cast<size_t>(length));
  }
}

ReadFault FinishReading(const ContainerReading& reading) {
  // Every byte the header promises must have come back, and, where the writer recorded it, as
  // the writer read it.
  if (reading.restored != reading.header.sourceSize) {
    return Fault(ContainerFault::kPiecesShortOfSourceSize, reading.position, reading.restored,
                 reading.header.sourceSize);
  }
  if (reading.checked && reading.checkValue != reading.recordedCheckValue) {
    return Fault(ContainerFault::kCheckValueDiffers, 60, reading.checkValue,
                 reading.recordedCheckValue);
  }
  return {};
}

}  // namespace tarvolk
