/*
 * Ties each reason a container can fail to be restored to a fixed table row holding its name, the
 * stage it belongs to and the message for the user. The row is found by using the fault's number
 * as the index, so compile-time checks hold the table to the order and length of the enumeration.
 * Showing a fault looks up its message, picks the name to put in it, tells the one registered
 * listener and then displays it. The longer description with its numbers is a separate path: it
 * does not read the table but formats the values carried by the fault into the caller's buffer.
 */
#include "codec/container_faults.h"

#include <cinttypes>
#include <cstdio>

#include "codec/container_format.h"
#include "codec/operation_steps.h"
#include "program/messages.h"

namespace tarvolk {

namespace {

// One table row. The fault is stored although the index already implies it, so that the compiler
// can check that each row stands in its place.
struct FaultEntry {
  ContainerFault fault;
  const char* name;
  FaultStage stage;
  FaultMessage message;
};

// The messages, by the name they are shown with.
constexpr FaultSubject kContainer = FaultSubject::kContainer;
constexpr FaultSubject kDestination = FaultSubject::kDestination;
// The subject kNone is what marks the absence of a message: ShowReadFault returns on it before the
// zero number could lead it to the null text.
constexpr FaultMessage kNoMessage = {0, nullptr, FaultSubject::kNone};
// Of number and text just one is set in a message: a number of 0 means that the text is used, any
// other number selects a numbered message and leaves the text null.
constexpr FaultMessage kNotContainer = {0, kNotContainerText, kContainer};
// Serves an unknown chunk method as well as an unknown container version.
constexpr FaultMessage kUnsupported = {0, kUnsupportedVersionText, kContainer};
// Covers more than failed reads: content that contradicts itself, such as a piece of the wrong
// length or a differing check value, is shown with this message too.
constexpr FaultMessage kReadFailed = {kMessageReadFailed, nullptr, kContainer};
// Used when the pieces' total misses the recorded source size, in either direction.
constexpr FaultMessage kReadCompletely = {kMessageReadCompletely, nullptr, kContainer};

using F = ContainerFault;
constexpr FaultStage kOpening = FaultStage::kOpening;
constexpr FaultStage kHeader = FaultStage::kHeader;
constexpr FaultStage kRestored = FaultStage::kRestored;
constexpr FaultStage kChunk = FaultStage::kChunk;
constexpr FaultStage kEnd = FaultStage::kEnd;

// One row for each fault, in the order of the list.
constexpr FaultEntry kFaults[] = {
    {F::kNone, "None", FaultStage::kNone, kNoMessage},
    {F::kContainerNotOpened, "ContainerNotOpened", kOpening,
     {kMessageNotFound, nullptr, kContainer}},
    {F::kHeaderUnreadable, "HeaderUnreadable", kHeader, kNotContainer},
    {F::kHeaderCutShort, "HeaderCutShort", kHeader, kNotContainer},
    {F::kMagicMissing, "MagicMissing", kHeader, kNotContainer},
    {F::kSizeNotTheFiles, "SizeNotTheFiles", kHeader, kNotContainer},
    {F::kVersionUnsupported, "VersionUnsupported", kHeader, kUnsupported},
    {F::kSizeNegative, "SizeNegative", kHeader, kNotContainer},
    {F::kDateNotACalendarDate, "DateNotACalendarDate", kHeader, kNotContainer},
    {F::kTimeNotATimeOfDay, "TimeNotATimeOfDay", kHeader, kNotContainer},
    {F::kMarkDamaged, "MarkDamaged", kHeader, kNotContainer},
    {F::kDestinationNotCreated, "DestinationNotCreated", kRestored,
     {kMessageCreateFailed, nullptr, kDestination}},
    {F::kChunkHeaderUnreadable, "ChunkHeaderUnreadable", kChunk, kReadFailed},
    {F::kMethodUnknown, "MethodUnknown", kChunk, kUnsupported},
    {F::kPayloadTooLong, "PayloadTooLong", kChunk, kReadFailed},
    {F::kPayloadUnreadable, "PayloadUnreadable", kChunk, kReadFailed},
    {F::kPayloadCutShort, "PayloadCutShort", kChunk, kReadFailed},
    {F::kPayloadPastContainerSize, "PayloadPastContainerSize", kChunk, kNotContainer},
    {F::kStreamTooLong, "StreamTooLong", kChunk, kReadFailed},
    {F::kPieceLengthDiffers, "PieceLengthDiffers", kChunk, kReadFailed},
    {F::kPiecesPastSourceSize, "PiecesPastSourceSize", kChunk, kReadCompletely},
    {F::kContainerNotReopened, "ContainerNotReopened", kChunk,
     {kMessageOpenFailed, nullptr, kContainer}},
    {F::kContainerNotPositioned, "ContainerNotPositioned", kChunk,
     {kMessageSeekFailed, nullptr, kContainer}},
    {F::kDestinationNotReopened, "DestinationNotReopened", kChunk,
     {kMessageOpenFailed, nullptr, kDestination}},
    {F::kStoredPieceNotWritten, "StoredPieceNotWritten", kChunk,
     {kMessageWriteFailed, nullptr, kDestination}},
    {F::kPackedPieceNotWritten, "PackedPieceNotWritten", kChunk,
     {kMessageWriteFailed, nullptr, FaultSubject::kPackedPiece}},
    {F::kSizeNotTheBytesRead, "SizeNotTheBytesRead", kEnd, kNotContainer},
    {F::kPiecesShortOfSourceSize, "PiecesShortOfSourceSize", kEnd, kReadCompletely},
    {F::kCheckValueDiffers, "CheckValueDiffers", kEnd, kReadFailed},
};

// Row i must hold the fault whose value is i. Two swapped rows, or one left out in the middle,
// make the comparison fail at the first row out of place.
constexpr bool RowsFollowTheList() {
  for (size_t i = 0; i < sizeof(kFaults) / sizeof(kFaults[0]); ++i) {
    if (static_cast<size_t>(kFaults[i].fault) != i) return false;
  }
  return true;
}
static_assert(RowsFollowTheList(), "kFaults has one row per fault, in the order of the list");
// The order check looks only at rows that exist, so a row missing at the end would pass it; this
// compares the count with the last fault. A fault added after kCheckValueDiffers has to be named
// here in its place.
static_assert(static_cast<size_t>(ContainerFault::kCheckValueDiffers) + 1 ==
              sizeof(kFaults) / sizeof(kFaults[0]));

// Returns a reference to the single stored pointer, so that SetReadFaultListener can assign
// through it and ShowReadFault can read it. It is null until a listener is set, and access to it
// is not locked.
ReadFaultListener& Listener() {
  static ReadFaultListener listener = nullptr;
  return listener;
}

// A value outside the list gets the row of kNone instead of an access past the table: with 29 rows
// the indexes run from 0 to 28, and 29 gives row 0. A negative value becomes a very large size_t
// and ends there too.
const FaultEntry& EntryOf(ContainerFault fault) {
  const auto index = static_cast<size_t>(fault);
  return index < sizeof(kFaults) / sizeof(kFaults[0]) ? kFaults[index] : kFaults[0];
}

// The header's field at `offset`, as the descriptions name it.
const char* FieldName(int64_t offset) {
  switch (offset) {
    case 4:
      return "payload total";
    case 8:
      return "source size";
    case 12:
      return "container size";
    default:
      return "size";
  }
}

}  // namespace

FaultMessage MessageOf(ContainerFault fault) { return EntryOf(fault).message; }

FaultStage StageOf(ContainerFault fault) { return EntryOf(fault).stage; }

// The name is a string literal, so the pointer stays valid for the whole run and the caller must
// not free it.
const char* FaultName(ContainerFault fault) { return EntryOf(fault).name; }

// Both names are needed on every call, since the fault's message decides which of them is shown
// and the listener receives both.
void ShowReadFault(qorwin::HWND window, const ReadFault& fault, const char* container,
                   const char* destination) {
  const FaultMessage message = MessageOf(fault.fault);
  const char* name = nullptr;
  switch (message.subject) {
    // Leaves before the listener is called, so the listener hears of no fault that has no message.
    // Values outside the list end here as well, through row 0.
    case FaultSubject::kNone:
      return;
    case FaultSubject::kContainer:
      name = container;
      break;
    case FaultSubject::kDestination:
      name = destination;
      break;
    // The message names the packed piece by a fixed text, not by either file's name.
    case FaultSubject::kPackedPiece:
      name = kChunkPayloadWriteText;
      break;
  }
  // The listener is told first, before the message is displayed.
  if (Listener() != nullptr) Listener()(fault, container, destination);
  if (message.number == 0) {
    ShowTextMessage(window, message.text, name);
  } else {
    ShowOperationMessage(window, message.number, name);
  }
}

// Replaces the listener set before; null turns the reporting off.
void SetReadFaultListener(ReadFaultListener listener) { Listener() = listener; }

// Writes one line without a line break, cut to fit `size` bytes with its terminating zero. What
// `found`, `expected` and `offset` mean depends on the fault, so code that fills in a ReadFault
// must follow the case below that prints it.
void DescribeReadFault(const ReadFault& fault, char* text, size_t size) {
  // With no room even for the terminating zero, `text` is not touched.
  if (size == 0) return;
  // Every description of a chunk begins with the chunk and where its header lies.
  char where[48] = "";
  // The longest result fits: 6 characters for "chunk ", 11 for the number, 9 for " at byte " and
  // 20 for the offset make 46, and 47 with the terminating zero.
  std::snprintf(where, sizeof(where), "chunk %" PRId32 " at byte %" PRId64, fault.chunk,
                fault.offset);
  const int64_t found = fault.found;
  const int64_t expected = fault.expected;
  switch (fault.fault) {
    case ContainerFault::kNone:
      std::snprintf(text, size, "no fault");
      return;
    case ContainerFault::kContainerNotOpened:
      std::snprintf(text, size, "the container cannot be opened");
      return;
    case ContainerFault::kHeaderUnreadable:
      std::snprintf(text, size,
                    "not a QZ container: its 64-byte header cannot be read (read error)");
      return;
    case ContainerFault::kHeaderCutShort:
      std::snprintf(text, size,
                    "not a QZ container: shorter than the 64-byte header (%" PRId64 " bytes)",
                    found);
      return;
    case ContainerFault::kMagicMissing:
      std::snprintf(text, size, "not a QZ container: it does not begin with \"QZ\"");
      return;
    // Here `found` is the size in the header and `expected` the file's own; kSizeNotTheBytesRead
    // below has the header's size in `expected`. The remark about an unfinished container
    // therefore tests a different field in each.
    case ContainerFault::kSizeNotTheFiles:
      std::snprintf(text, size,
                    "not a QZ container: the header's container size %" PRId64
                    " is not the file's size %" PRId64 "%s",
                    found, expected, found == 0 ? " (the container was never finished)" : "");
      return;
    case ContainerFault::kVersionUnsupported:
      std::snprintf(text, size, "version %" PRId64 " is not supported (only 2 is)", found);
      return;
    // The offset is that of the header field, which also selects its name: offset 12 with a found
    // value of -5 gives "the header's container size (byte 12) is -5, below 0".
    case ContainerFault::kSizeNegative:
      std::snprintf(text, size,
                    "not a QZ container: the header's %s (byte %" PRId64 ") is %" PRId64
                    ", below 0",
                    FieldName(fault.offset), fault.offset, found);
      return;
    case ContainerFault::kDateNotACalendarDate:
      std::snprintf(text, size,
                    "not a QZ container: the header's source date %" PRId64 " (byte %" PRId64
                    ") is no date from 1980-01-01 to 2107-12-31",
                    found, fault.offset);
      return;
    case ContainerFault::kTimeNotATimeOfDay:
      std::snprintf(text, size,
                    "not a QZ container: the header's source time %" PRId64 " (byte %" PRId64
                    ") is no time of day",
                    found, fault.offset);
      return;
    // `found` is a count of differing bits, not a value read from the header.
    case ContainerFault::kMarkDamaged:
      std::snprintf(text, size,
                    "the check mark at bytes 40 to 59 is damaged: %" PRId64
                    " of its bits differ from \"%s\", so its check value cannot be trusted",
                    found, kCheckMark);
      return;
    case ContainerFault::kDestinationNotCreated:
      std::snprintf(text, size, "the restored file cannot be created");
      return;
    case ContainerFault::kChunkHeaderUnreadable:
      std::snprintf(text, size, "%s: its 10-byte header cannot be read (read error)", where);
      return;
    case ContainerFault::kMethodUnknown:
      std::snprintf(text, size, "%s: unknown method %" PRId64, where, found);
      return;
    case ContainerFault::kPayloadTooLong:
      std::snprintf(text, size,
                    "%s: payload of %" PRId64 " bytes, more than a piece of 65520 bytes can need",
                    where, found);
      return;
    case ContainerFault::kPayloadUnreadable:
      std::snprintf(text, size, "%s: its payload of %" PRId64 " bytes cannot be read (read error)",
                    where, found);
      return;
    // `expected` holds the size of the whole file, not a payload length.
    case ContainerFault::kPayloadCutShort:
      std::snprintf(text, size,
                    "%s: payload of %" PRId64 " bytes runs past the end of the file (%" PRId64
                    " bytes)",
                    where, found, expected);
      return;
    case ContainerFault::kPayloadPastContainerSize:
      std::snprintf(text, size,
                    "%s: payload of %" PRId64
                    " bytes ends past the header's container size %" PRId64,
                    where, found, expected);
      return;
    case ContainerFault::kStreamTooLong:
      std::snprintf(text, size, "%s: its code stream decodes to more than a piece of 65520 bytes",
                    where);
      return;
    case ContainerFault::kPieceLengthDiffers:
      std::snprintf(text, size, "%s: decodes to %" PRId64 " bytes, its header says %" PRId64,
                    where, found, expected);
      return;
    case ContainerFault::kPiecesPastSourceSize:
      std::snprintf(text, size,
                    "%s: the pieces come to %" PRId64
                    " bytes, more than the recorded size of %" PRId64 " bytes",
                    where, found, expected);
      return;
    case ContainerFault::kContainerNotReopened:
      std::snprintf(text, size, "%s: the container cannot be opened again after its piece",
                    where);
      return;
    // `expected` is the position to return to, while the offset in `where` is that of the chunk's
    // header.
    case ContainerFault::kContainerNotPositioned:
      std::snprintf(text, size,
                    "%s: the container cannot be positioned again at byte %" PRId64
                    " after its piece",
                    where, expected);
      return;
    case ContainerFault::kDestinationNotReopened:
      std::snprintf(text, size, "%s: the restored file cannot be opened again for its piece",
                    where);
      return;
    case ContainerFault::kStoredPieceNotWritten:
    // Both faults read the same here, although their messages to the user name different subjects.
    case ContainerFault::kPackedPieceNotWritten:
      std::snprintf(text, size, "%s: its piece of %" PRId64 " bytes cannot be written out",
                    where, found);
      return;
    case ContainerFault::kSizeNotTheBytesRead:
      std::snprintf(text, size,
                    "not a QZ container: the header's container size %" PRId64
                    " is not the %" PRId64 " bytes read%s",
                    expected, found, expected == 0 ? " (the container was never finished)" : "");
      return;
    case ContainerFault::kPiecesShortOfSourceSize:
      std::snprintf(text, size, "the chunks give %" PRId64 " bytes, the header records %" PRId64,
                    found, expected);
      return;
    // The casts keep the low 32 bits, which is the width PRIX32 takes, so a value with its top bit
    // set such as 0xE3069283 prints as eight digits however it was widened.
    case ContainerFault::kCheckValueDiffers:
      std::snprintf(text, size,
                    "check value mismatch: recorded 0x%08" PRIX32
                    ", the restored bytes give 0x%08" PRIX32,
                    static_cast<uint32_t>(expected), static_cast<uint32_t>(found));
      return;
  }
  // Reached only by a value outside the list, since each case returns. The switch has no default,
  // which lets a compiler warn when a new fault has no description.
  std::snprintf(text, size, "unknown fault %d", static_cast<int>(fault.fault));
}

}  // namespace tarvolk
