// The steps of writing a container that every compress shares, whether it packs one piece at a
// time between reopenings of its files (the program's PackFile) or several pieces at once on
// other threads (qz): the checks before anything is made, the first header, each piece read
// and each chunk appended, the header rewritten with the totals and the check value, and the
// finished container put in the destination's place. Every failure closes the files still open
// before its message, which names the file concerned, so that a failure looks the same
// whichever way the pieces were packed.
#pragma once

#include <cstdint>

#include "codec/container_format.h"
#include "codec/operation_steps.h"
#include "platform/kernel/kernel.h"
#include "platform/types.h"

namespace tarvolk {

// The largest source a container can hold, whatever its bytes. The header's sizes are 32-bit
// fields read as signed numbers, so a container has at most 2^31 - 1 = 2147483647 bytes; the
// most a source can take is when every piece is stored unchanged, a 10-byte chunk header and
// 65520 bytes each, after the 64-byte header. 32770 whole pieces take 64 + 32770 x 65530 =
// 2147418164 bytes, which leaves 65483: one more chunk header and a last piece of 65473
// bytes. A source of 32770 x 65520 + 65473 bytes always fits; one byte more could give a
// container too large for its own header, and a compress refuses it (message 74) before it
// reads a byte.
constexpr int32_t kLargestSource = 2147155873;

// The two files of a compress while they are open: each a slot, or kNoSlot.
struct PackFiles {
  int16_t source = kNoSlot;
  int16_t container = kNoSlot;  // the temporary file of the container being written

  // Closes the container, then the source; both become kNoSlot.
  void Close();
};

// What the steps before the first piece learnt, for the end.
struct ContainerStart {
  ContainerHeader header{};  // every field final but the totals and the check value
  qorwin::WORD sourceDosDate = 0;
  qorwin::WORD sourceDosTime = 0;
  const char* source = nullptr;         // the source's name, as the command gave it
  qorwin::FileIdentity sourceIdentity;  // the source as it was measured (codec/source_identity.h)
};

// The running totals of the chunks appended so far.
struct ContainerTotals {
  int32_t payloadTotal = 0;
  int32_t containerSize = kContainerHeaderSize;
};

// Closes `files`, shows file message `number` naming `name` and gives -1: the end of a failed
// compress.
int32_t FailPacking(qorwin::HWND window, PackFiles& files, qorwin::WORD number, const char* name);

// How the temporary file of the container is opened for its first write: created as the
// program's compress creates its destination (OF_CREATE, emptying it), or opened as the empty
// file the safe destination made, without emptying it again (a file system that sees a file cut
// to nothing and written anew, as ext4 does, writes it out to the disk at every close).
enum class ContainerOpening { kCreate, kAsMade };

// Everything before the first piece: an empty source name (69), the source's date and
// readability (a missing source: 0,
// nothing to do, no message; one that exists but cannot be read or is no regular file: message
// 76), a destination that is no regular file (66: a FIFO, a device or a directory is never
// replaced, whatever its date), the newer-destination rule (0), the source opened (69) and its
// size against the container's 32-bit sizes (74), the temporary file of `container` made for
// `destination` (66; the container takes the source's access when it is committed) and the
// first header written with its totals at 0 (78). Gives 1 when the pieces are to follow: `files`
// then holds the source open for reading at its start and the temporary file open for writing
// after the header, and `start` is filled in, with the source's identity as it was measured
// (its identity cannot be read: 75, naming the source). Gives 0 when there is nothing to do and
// nothing was touched; -1 after a failure's message, with no file open.
int32_t BeginContainer(qorwin::HWND window, const char* source, const char* destination,
                       SafeDestination& container, PackFiles& files, ContainerStart* start,
                       ContainerOpening opening = ContainerOpening::kCreate);

// Reads the next piece of the source into `input`: up to kLzssAreaSize bytes of the `*unread`
// bytes still to come, which it counts down from the size the header records. The container
// then always holds exactly that many bytes: a source that grows while it is read gives the
// bytes it had when it was measured, and one that ends early fails, since its container could
// not be restored. Gives the piece's length, 0 once every byte is read, -1 when the read failed
// or the source ended early (no message yet: the caller shows 75, kMessageReadFailed, naming the
// source, when the piece's turn comes).
int32_t ReadSourcePiece(const PackFiles& files, int32_t* unread, uint8_t* input);

// Appends the chunk of the piece `piece` of `pieceLength` bytes: stored as it stands when
// `packedLength` is 0 (the encoder refused it), else the `packedLength` bytes of its code stream
// at `packed`, and adds it to `totals`. False after a short write's message 78, naming
// `destination` for a stored chunk, "cmphead fnm2" for a packed chunk's header and "cnd fnm2"
// for its payload, with the files closed.
bool AppendChunk(qorwin::HWND window, const char* destination, PackFiles& files,
                 const uint8_t* piece, int32_t pieceLength, const uint8_t* packed,
                 int32_t packedLength, ContainerTotals& totals);

// AppendChunk without the failure's message: false after a short write, with `*failedName` the
// name that message 78 is to show and the files left open, for a caller that must stop other
// work on them before it closes them and shows the message (FailPacking).
bool WriteChunk(const char* destination, PackFiles& files, const uint8_t* piece,
                int32_t pieceLength, const uint8_t* packed, int32_t packedLength,
                ContainerTotals& totals, const char** failedName);

// After the last chunk: makes sure the container holds one file, the source as it was measured:
// the source still open in `files` unchanged, and its name, opened again, still naming it
// (another file there, or the file changed: 75; nothing that opens there: 65; both naming the
// source). Then closes the files, writes the header again over the first 64 bytes with the final
// `totals` and the `checkValue` of every byte read (reopening fails: 65; a short write: 79),
// gives the container the source's date and puts it in the destination's place (54). Gives the
// container's size, or -1 after the failure's message, the destination then as it was.
int32_t FinishContainer(qorwin::HWND window, const char* destination, SafeDestination& container,
                        PackFiles& files, ContainerStart& start, const ContainerTotals& totals,
                        uint32_t checkValue);

}  // namespace tarvolk
