// Every way a restore can find a container, or the files it reads and writes, to be wrong: one
// value of one list, each with the message the program shows for it and a one-line English
// description of what is wrong and where. The program's restore, qz's restores, `qz test` and
// `qz info` all report through it (codec/container_reading.h finds the faults of the container
// itself, codec/restore_steps.h those of the files).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace tarvolk {

// In the order a restore meets them. The message each one shows is in the comment: a number
// of the string table, or one of the two texts of the container format.
enum class ContainerFault : uint8_t {
  kNone,
  // Opening the container.
  kContainerNotOpened,        // 69: the container does not open
  // The header: in the order of its checks.
  kHeaderUnreadable,          // not-a-container: a read error within the first 64 bytes
  kHeaderCutShort,            // not-a-container: the file is shorter than the header
  kMagicMissing,              // not-a-container: it does not begin with "QZ"
  kSizeNotTheFiles,           // not-a-container: containerSize is not the file's size
  kVersionUnsupported,        // unsupported-version: version is not 2
  kSizeNegative,              // not-a-container: payloadTotal, sourceSize or containerSize < 0
  kDateNotACalendarDate,      // not-a-container: sourceDate is no date a DOS date can hold
  kTimeNotATimeOfDay,         // not-a-container: sourceTime is no time of day
  kMarkDamaged,               // not-a-container: the check mark with a few bits flipped
  // The restored file.
  kDestinationNotCreated,     // 66 naming the destination
  // Each chunk: in the order of its checks.
  kChunkHeaderUnreadable,     // 75: a read error in a chunk header
  kMethodUnknown,             // unsupported-version: method neither 0 nor 2
  kPayloadTooLong,            // 75: a payload longer than a work area (or below 0)
  kPayloadUnreadable,         // 75: a read error in a payload
  kPayloadCutShort,           // 75: the file ends inside a payload
  kPayloadPastContainerSize,  // not-a-container: a payload ends beyond containerSize (a pipe)
  kStreamTooLong,             // 75: a code stream that decodes to more than a work area
  kPieceLengthDiffers,        // 75: (marked) the piece is not as long as pieceLength says
  kPiecesPastSourceSize,      // 77: the pieces come to more than sourceSize
  kContainerNotReopened,      // 65 naming the container: reopening it after a piece
  kContainerNotPositioned,    // 51 naming the container: seeking back to the next chunk
  kDestinationNotReopened,    // 65 naming the destination: reopening it after a piece
  kStoredPieceNotWritten,     // 78 naming the destination
  kPackedPieceNotWritten,     // 78 with "cnd fnm2" in place of a name
  // The end of the chunks.
  kSizeNotTheBytesRead,       // not-a-container: containerSize is not what a pipe gave
  kPiecesShortOfSourceSize,   // 77: the pieces come to less than sourceSize
  kCheckValueDiffers,         // 75: (marked) the restored bytes do not give the check value
};

// One fault as it was found: what, where, and the two numbers its description tells.
struct ReadFault {
  ContainerFault fault = ContainerFault::kNone;
  int32_t chunk = -1;    // the chunk concerned, counting from 0; -1 for the header and the end
  int64_t offset = 0;    // the byte of the container where the part at fault begins
  int64_t found = 0;     // what was found there (a size, a method, a count of bits, a value)
  int64_t expected = 0;  // what it should have been, or the limit it went past

  bool IsFault() const { return fault != ContainerFault::kNone; }
};

// Whose name fills the %s of a fault's message.
enum class FaultSubject : uint8_t {
  kNone,         // kNone shows nothing
  kContainer,    // the container, as the command named it
  kDestination,  // the restored file, as the command named it
  kPackedPiece,  // the fixed text "cnd fnm2"
};

// The message the program shows for a fault.
struct FaultMessage {
  qorwin::WORD number;   // the string-table number; 0 for a text outside the table
  const char* text;      // for number 0: kNotContainerText or kUnsupportedVersionText
  FaultSubject subject;  // whose name the text takes
};

// The message of `fault`.
FaultMessage MessageOf(ContainerFault fault);

// Where in a restore a fault is met.
enum class FaultStage : uint8_t {
  kNone,       // kNone
  kOpening,    // opening the container
  kHeader,     // the header's checks: no chunk has been read
  kRestored,   // making the restored file
  kChunk,      // a chunk, its piece, or the files reopened and written for it
  kEnd,        // the checks after the last chunk
};

// The stage of `fault`.
FaultStage StageOf(ContainerFault fault);

// The fault's name as a word ("PayloadCutShort"), for scripts and test names.
const char* FaultName(ContainerFault fault);

// Shows the message of `fault` (the default beep, then the box with the exclamation icon,
// owned by `window`), naming `container` or `destination` as its message asks. Nothing for
// kNone.
void ShowReadFault(qorwin::HWND window, const ReadFault& fault, const char* container,
                   const char* destination);

// What a console host is told of each fault before its box, to say it in its own words: the
// fault and the two names ShowReadFault was given.
using ReadFaultListener = void (*)(const ReadFault& fault, const char* container,
                                   const char* destination);

// From now on `listener` (null: none) is called by ShowReadFault with every fault it shows,
// just before the box. The box is shown as before.
void SetReadFaultListener(ReadFaultListener listener);

// Room for the longest description and its zero.
inline constexpr size_t kFaultDescriptionSize = 192;

// Writes the one-line English description of `fault` into `text` (`size` bytes, cut to fit,
// always zero-terminated), saying what is wrong and where: "chunk 3 at byte 131104: payload of
// 70000 bytes runs past the end of the file (131200 bytes)". "no fault" for kNone.
void DescribeReadFault(const ReadFault& fault, char* text, size_t size);

}  // namespace tarvolk
