// The reading of a container in stages, front to back, never seeking: the header and its
// checks, then each chunk (its header, its payload), its piece decoded, checked and taken, and
// at the end the totals. Every restore reads through these stages, whatever it reads from (a
// file slot it reopens between pieces, a pipe) and wherever it decodes (in turn, or on other
// threads): so each refuses the same containers, in the same order, with the same fault
// (codec/container_faults.h). The stages show no message; the caller shows the fault's.
//
// The stages in their order, each given the record of what the reading has learnt so far:
//
//   ReadHeader     once: the 64 bytes whole, "QZ", containerSize against the file's size (when
//                  it is known), version 2, values a writer produces, the check mark
//   ReadNextChunk  per chunk: a whole chunk header (else the chunks have ended), its method,
//                  its payload length within a work area, the payload whole
//   DecodeChunk    per chunk: the piece (the payload itself, or the code stream decoded); uses
//                  nothing but its arguments, so that it may run on any thread
//   CheckPiece     per chunk: not more than a work area, as long as pieceLength says (where the
//                  check mark is), not past the recorded size
//   TakePiece      per chunk, once its bytes are out: counts them into the total and the check
//                  value
//   FinishReading  once, after the last chunk: the total is the recorded size, the check value
//                  the recorded one (where the check mark is)
#pragma once

#include <cstdint>

#include "codec/check_value.h"
#include "codec/container_faults.h"
#include "codec/container_format.h"

namespace tarvolk {

// Where a container's bytes come from, in order.
struct ContainerInput {
  // Reads up to `count` bytes into `data`. Gives the count read, fewer than `count` only where
  // the data ends, or -1 after a read error.
  int32_t (*read)(void* source, uint8_t* data, int32_t count);
  void* source;
};

// The container read through the file slot `*slot`, one ReadSlot for each read; the slot may
// change between reads (the program's restore reopens the container between pieces) as long as
// it stands where the reading left off.
ContainerInput SlotInput(const int16_t* slot);

// What the reading of one container has learnt so far.
struct ContainerReading {
  ContainerInput input{};
  bool sizeKnown = false;  // the container's size was measured (a file), not so a pipe's
  int64_t fileSize = 0;    // the size measured, when `sizeKnown`
  ContainerHeader header{};
  bool checked = false;   // the header carries this writer's check mark: the pieces are verified
  uint32_t recordedCheckValue = 0;
  int64_t position = 0;   // bytes read so far: where the next chunk begins
  int32_t chunks = 0;     // chunk headers read
  int64_t restored = 0;   // bytes of the pieces taken
  uint32_t checkValue = kEmptyCheckValue;  // of the pieces taken, where `checked`
};

// One chunk as ReadNextChunk found it.
struct ContainerChunk {
  bool present = false;  // false: no whole chunk header was left, the chunks have ended
  ChunkHeader header{};
  int32_t number = 0;    // counting from 0
  int64_t offset = 0;    // of its chunk header in the container
};

// One chunk's piece as DecodeChunk made it.
struct ContainerPiece {
  const uint8_t* bytes = nullptr;  // the payload, or the decoder's output
  int32_t length = 0;
  bool whole = true;               // false: the stream asked for more than a work area
};

// Reads and checks the header through `reading.input`, in this order: the 64 bytes cannot be
// read whole (kHeaderUnreadable after a read error, else kHeaderCutShort), magic is not "QZ"
// (kMagicMissing), containerSize is not `reading.fileSize` where that is known
// (kSizeNotTheFiles), version is not 2 (kVersionUnsupported), a value no writer produces
// (kSizeNegative, kDateNotACalendarDate, kTimeNotATimeOfDay), the check mark damaged
// (kMarkDamaged). Fills in `reading.header` once the 64 bytes are read, and `checked` and
// `recordedCheckValue` when the header is sound.
ReadFault ReadHeader(ContainerReading& reading);

// Reads the next chunk header and its payload into `payload` (kLzssAreaSize bytes). A header
// that cannot be read whole ends the chunks (`chunk->present` false), unless the read failed
// (kChunkHeaderUnreadable) or, where the file's size is not known, the bytes read are not the
// header's containerSize (kSizeNotTheBytesRead). Then, in this order: a method neither 0 nor 2
// (kMethodUnknown), a payload length below 0 or above kLzssAreaSize (kPayloadTooLong), a read
// error in the payload (kPayloadUnreadable), a payload cut short (kPayloadCutShort) and, where
// the file's size is not known, a payload that ends past containerSize
// (kPayloadPastContainerSize).
ReadFault ReadNextChunk(ContainerReading& reading, ContainerChunk* chunk, uint8_t* payload);

// The piece of `chunk`, whose payload is at `payload`: the payload itself for a stored chunk,
// else the code stream decoded into `output` (kLzssAreaSize bytes).
ContainerPiece DecodeChunk(const ContainerChunk& chunk, const uint8_t* payload, uint8_t* output);

// Checks the piece of `chunk`, in this order: it is whole (kStreamTooLong), as long as the
// chunk's pieceLength where the reading is checked (kPieceLengthDiffers), and no more than the
// recorded size with the pieces before it (kPiecesPastSourceSize).
ReadFault CheckPiece(const ContainerReading& reading, const ContainerChunk& chunk,
                     const ContainerPiece& piece);

// Counts the checked piece into the total and, where the reading is checked, the check value.
void TakePiece(ContainerReading& reading, const ContainerPiece& piece);

// As TakePiece for a piece of `length` bytes whose CheckValuePart was taken already (on the
// thread that decoded it).
void TakePiecePart(ContainerReading& reading, int32_t length, uint32_t checkValuePart);

// After the last chunk: the pieces gave the recorded size (kPiecesShortOfSourceSize) and, where
// the reading is checked, the recorded check value (kCheckValueDiffers).
ReadFault FinishReading(const ContainerReading& reading);

}  // namespace tarvolk
