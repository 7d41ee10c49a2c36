#include "tools/qz/parallel_pack.h"

#include "codec/container_writing.h"
#include "codec/gathered_chunks.h"
#include "files/safe_destination.h"
#include "tools/qz/piece_pipeline.h"

namespace qz {

int32_t PackOnThreads(qorwin::HWND window, const char* source, const char* destination,
                      int threads, tarvolk::LzssLevel level) {
  tarvolk::SafeDestination container;
  tarvolk::PackFiles files;
  tarvolk::ContainerStart start;
  const int32_t begun = tarvolk::BeginContainer(window, source, destination, container, files,
                                                &start, tarvolk::ContainerOpening::kAsMade);
  if (begun <= 0) return begun;

  // The source is read through its slot, which stays open throughout (no message is shown
  // while it is), up to the size the header records; the container is written through its own,
  // the chunks gathered into writes of a megabyte (on one thread each piece coded straight into
  // them).
  int32_t unread = start.header.sourceSize;
  tarvolk::ContainerTotals totals;
  tarvolk::GatheredChunks chunks;
  const char* failedName = nullptr;
  PackedPieces packed = PackPieces(
      [&files, &unread](uint8_t* input) {
        return tarvolk::ReadSourcePiece(files, &unread, input);
      },
      [&](const uint8_t* piece, int32_t pieceLength, const uint8_t* code, int32_t codeLength) {
        if (code != chunks.PayloadArea() && !chunks.MakeRoom(destination, files, &failedName)) {
          return false;
        }
        chunks.Add(piece, pieceLength, code, codeLength, totals);
        return true;
      },
      threads, level,
      [&]() -> uint8_t* {
        return chunks.MakeRoom(destination, files, &failedName) ? chunks.PayloadArea() : nullptr;
      });
  // The chunks gathered before a piece that cannot be read, or before the end, are written
  // first, as the program writes each in its turn.
  if (packed.end != PiecesEnd::kWriteFailed && !chunks.Write(destination, files, &failedName)) {
    packed.end = PiecesEnd::kWriteFailed;
  }
  // The checks the program's compress makes on each piece, in its order: the read of a piece,
  // then the writes of its chunk. Both files are closed before the message.
  switch (packed.end) {
    case PiecesEnd::kAllWritten:
      break;
    case PiecesEnd::kReadFailed:
      return tarvolk::FailPacking(window, files, tarvolk::kMessageReadFailed, source);
    case PiecesEnd::kWriteFailed:
      return tarvolk::FailPacking(window, files, tarvolk::kMessageWriteFailed, failedName);
  }
  return tarvolk::FinishContainer(window, destination, container, files, start, totals,
                                  packed.checkValue);
}

}  // namespace qz
