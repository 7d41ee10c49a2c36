// The steps of a restore around the reading of its container (codec/container_reading.h),
// shared by the program's UnpackFile and qz's restore on several threads, so that both refuse
// the same files with the same messages and do nothing in the same cases: the checks before
// the container is opened, its opening, the newer-destination rule, the restored file's
// temporary file, the reopenings between pieces and the writing of each piece. Every step that
// can fail gives a fault of the one list (codec/container_faults.h), shown by FailRestoring.
#pragma once

#include <cstdint>

#include "codec/container_faults.h"
#include "codec/container_format.h"
#include "codec/container_reading.h"
#include "codec/operation_steps.h"
#include "platform/types.h"

namespace tarvolk {

class SafeDestination;

// The two files of a restore while they are open: each a slot, or kNoSlot.
struct RestoreFiles {
  int16_t container = kNoSlot;
  int16_t destination = kNoSlot;  // the temporary file of the restored file

  // Closes the destination, then the container; both become kNoSlot.
  void Close();
};

// Closes `files`, shows the message of `fault` naming `container` or `destination` as it asks
// and gives -1: the end of a failed restore.
int32_t FailRestoring(qorwin::HWND window, RestoreFiles& files, const ReadFault& fault,
                      const char* container, const char* destination);

// The checks before the container is opened: a destination that is the container itself
// (replacing it would take the very container about to be read: message 67 naming the
// destination), a container that is missing (69) or exists but cannot be read or is no regular
// file (76), and a destination that is no regular file (66: a FIFO, a device or a directory is
// never replaced, whatever its date). True when the restore may go on; false after the message.
bool CheckRestoreFiles(qorwin::HWND window, const char* container, const char* destination);

// Opens `container` into `files.container` for reading from its start (kContainerNotOpened
// when it does not open), sets `reading` up to read it through that slot with the size measured
// at opening, and reads and checks the header (ReadHeader). On a fault the slot may still be
// open: FailRestoring closes it.
ReadFault OpenContainer(RestoreFiles& files, const char* container, ContainerReading& reading);

// The newer-destination rule of a restore: true when `destination` has a date and it is as new
// as the date recorded in `header`, so that nothing is to be done. A missing or undated
// destination is always restored, and one that is no regular file is never up to date (the
// checks refuse it).
bool IsRestoredAlready(const char* destination, const ContainerHeader& header);

// How the temporary file of the restored file is opened for its first write: created as the
// program's restore creates its destination (OF_CREATE, emptying it), or opened as the empty
// file the safe destination made, without emptying it again (a file system that sees a file
// cut to nothing and written anew, as ext4 does, writes it out to the disk at every close).
enum class RestoredOpening { kCreate, kAsMade };

// Makes the temporary file of `destination` in `restored` and opens it into
// `files.destination` (kDestinationNotCreated when either fails); the restored file will take
// the access of `container`, the file it is made from.
ReadFault CreateRestored(RestoreFiles& files, SafeDestination& restored, const char* container,
                         const char* destination, RestoredOpening opening);

// After a piece was decoded with no file open: the container opened again (kContainerNotReopened)
// and positioned where the reading left off (kContainerNotPositioned), then the temporary file
// of the restored file opened again for appending (kDestinationNotReopened); the faults name
// `chunk`.
ReadFault ReopenRestoreFiles(RestoreFiles& files, const char* container,
                             const SafeDestination& restored, const ContainerReading& reading,
                             const ContainerChunk& chunk);

// Appends `piece`, the piece of `chunk`, to the restored file: kStoredPieceNotWritten or
// kPackedPieceNotWritten, after the chunk's method, when the write falls short.
ReadFault WritePiece(const RestoreFiles& files, const ContainerChunk& chunk,
                     const ContainerPiece& piece);

// The fault of `piece`, the piece of `chunk`, when it could not be written out:
// kStoredPieceNotWritten or kPackedPieceNotWritten, after the chunk's method.
ReadFault PieceNotWritten(const ContainerChunk& chunk, const ContainerPiece& piece);

}  // namespace tarvolk
