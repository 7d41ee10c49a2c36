/*
 * Builds qz's English failure lines as strings and leaves writing them to the caller. A container
 * fault gets its description from FaultText and its advice from the switch in AdviceFor; a
 * numbered file message gets both halves from kMessageWords, except the too-large one, whose text
 * carries a computed limit. Both kinds pass the file's name through Escaped and join the halves
 * with kDash. No state is kept between calls.
 */
#include "tools/qz/english_lines.h"

#include <string>

#include "codec/container_writing.h"
#include "program/string_numbers.h"
#include "tools/qz/fault_messages.h"
#include "tools/qz/shown_text.h"

namespace qz {

namespace {

using tarvolk::ContainerFault;

// Between what is wrong and what to do.
constexpr char kDash[] = " \u2014 ";

// What is wrong with the file named and what to do, for each file message of the operations.
struct MessageWords {
  // The key that EnglishMessageLine searches by; the first row that has it wins.
  qorwin::WORD number;
  // Follows "qz: NAME: " directly, so it starts in lower case and ends without a full stop; it may
  // read on from the name, as in "cannot be created".
  const char* wrong;
  const char* advice;
};

// kMessageTooLarge has no row because its line is put together with kLargestSource. A number
// without a row gives an empty line.
const MessageWords kMessageWords[] = {
    {tarvolk::kMessageNotFound, "no such file", "check the name"},
    {tarvolk::kMessageCannotRead, "cannot be read (no permission, or not a regular file)",
     "check it with ls -l; a pipe is read as standard input ('-')"},
    {tarvolk::kMessageCreateFailed, "cannot be created",
     "check that its directory exists and may be written, and that no directory has the name"},
    {tarvolk::kMessageOpenFailed, "cannot be opened again for its next piece",
     "check that nothing else moved, removed or locked it, and try again"},
    {tarvolk::kMessageSeekFailed, "cannot be positioned for its next piece (seek error)",
     "it may have changed while qz read it; try again"},
    {tarvolk::kMessageReadFailed, "read error, or it changed while it was read",
     "check that no other program is writing or replacing it, and the disk or the device "
     "(dmesg); then try again"},
    {tarvolk::kMessageWriteFailed, "write error; the old file is as it was",
     "the disk may be full, or the file larger than the shell allows (ulimit -f); free some "
     "space and try again"},
    {tarvolk::kMessageCannotWrite,
     "the container's header cannot be written over (write error); the old file is as it was",
     "free some space and try again"},
    {tarvolk::kMessageRenameFailed,
     "the finished file cannot take this name (rename failed); the old file is as it was",
     "check that its directory may be written"},
    {tarvolk::kMessageAlreadyExists,
     "is the container being restored itself, so it is not replaced",
     "name another destination with -o"},
};

}  // namespace

// Returns string literals, so the pointer stays valid as long as the program runs and the caller
// frees nothing.
const char* AdviceFor(ContainerFault fault) {
  // With no default label, a compiler that checks switches over enums can warn when a fault is
  // added without advice.
  switch (fault) {
    case ContainerFault::kNone:
      return "nothing";
    case ContainerFault::kContainerNotOpened:
      return "check the name and its permissions";
    case ContainerFault::kHeaderUnreadable:
    case ContainerFault::kChunkHeaderUnreadable:
    case ContainerFault::kPayloadUnreadable:
      return "check the disk or the device (dmesg), and try again";
    // Here the file may simply be the wrong one or an incomplete copy, so the advice begins with
    // checking which file was named.
    case ContainerFault::kHeaderCutShort:
    case ContainerFault::kMagicMissing:
    case ContainerFault::kSizeNotTheFiles:
    case ContainerFault::kSizeNegative:
    case ContainerFault::kDateNotACalendarDate:
    case ContainerFault::kTimeNotATimeOfDay:
    case ContainerFault::kSizeNotTheBytesRead:
      return "check that this is the container meant, and fetch or pack it again if it is "
             "cut short";
    case ContainerFault::kVersionUnsupported:
    case ContainerFault::kMethodUnknown:
      return "it was written by another program or version; restore it with that";
    // For this group a second try on the same bytes would not help, so the advice asks for another
    // copy or a new pack.
    case ContainerFault::kMarkDamaged:
    case ContainerFault::kPayloadTooLong:
    case ContainerFault::kPayloadCutShort:
    case ContainerFault::kPayloadPastContainerSize:
    case ContainerFault::kStreamTooLong:
    case ContainerFault::kPieceLengthDiffers:
    case ContainerFault::kPiecesPastSourceSize:
    case ContainerFault::kPiecesShortOfSourceSize:
    case ContainerFault::kCheckValueDiffers:
      return "the container is damaged; fetch a whole copy of it, or pack the original again";
    case ContainerFault::kDestinationNotCreated:
      return "check that its directory exists and may be written, and that no directory has "
             "the name";
    case ContainerFault::kContainerNotReopened:
    case ContainerFault::kContainerNotPositioned:
      return "it was moved or changed while qz read it; try again";
    case ContainerFault::kDestinationNotReopened:
      return "it was moved or removed while qz wrote it; try again";
    // The same words as the kMessageWriteFailed row above; change both together to keep them
    // alike.
    case ContainerFault::kStoredPieceNotWritten:
    case ContainerFault::kPackedPieceNotWritten:
      return "the disk may be full, or the file larger than the shell allows (ulimit -f); free "
             "some space and try again";
  }
  // Reached only by a value that no case names, so that the caller still gets a text to append.
  return "try again";
}

std::string EnglishFaultLine(const tarvolk::ReadFault& fault, const std::string& container,
                             const std::string& destination) {
  const tarvolk::FaultSubject subject = tarvolk::MessageOf(fault.fault).subject;
  // A fault about a packed piece is told of the destination; any other subject but the destination
  // falls to the container. For kDestination, with container "a" and destination "b", the line
  // begins "qz: b: ".
  const bool aboutDestination = subject == tarvolk::FaultSubject::kDestination ||
                                subject == tarvolk::FaultSubject::kPackedPiece;
  const std::string& name = aboutDestination ? destination : container;
  // The description is escaped like the name; the advice is a literal from this file and goes in
  // as it stands.
  return "qz: " + Escaped(name) + ": " + Escaped(FaultText(fault)) + kDash + AdviceFor(fault.fault);
}

std::string EnglishMessageLine(qorwin::WORD number, const std::string& name) {
  if (number == tarvolk::kMessageTooLarge) {
    // The limit is printed from the constant, but the advice is fixed text: split's 2000M makes
    // parts of 2000 * 1048576 = 2097152000 bytes, which must not exceed kLargestSource.
    return "qz: " + Escaped(name) + ": too large: a container holds a source of at most " +
           std::to_string(tarvolk::kLargestSource) + " bytes" + kDash +
           "cut it into parts first (split -b 2000M)";
  }
  for (const MessageWords& words : kMessageWords) {
    if (words.number != number) continue;
    return "qz: " + Escaped(name) + ": " + words.wrong + kDash + words.advice;
  }
  // Empty means that there is no text for this number, so a caller has to test for it before
  // showing the line.
  return "";
}

}  // namespace qz
