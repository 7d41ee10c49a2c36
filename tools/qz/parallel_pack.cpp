#include "tools/qz/parallel_pack.h"

#include <memory>
#include <vector>

#include "codec/check_value.h"
#include "codec/container_writing.h"
#include "codec/lzss.h"
#include "files/safe_destination.h"
#include "tools/qz/work_area.h"
#include "tools/qz/worker_pool.h"

namespace qz {

namespace {

// Pieces read ahead for every packing thread: enough that no thread waits while the oldest
// piece is written, few enough that memory stays small (two work areas a piece).
constexpr int kPiecesPerThread = 2;

// One piece on its way: read, packed on some thread, written in its turn.
struct Piece {
  WorkArea input;
  WorkArea output;
  int32_t length = 0;        // bytes read; -1 when the read failed
  int32_t packedLength = 0;  // the encoder's result, once the packing task has run
  uint64_t ticket = 0;
};

}  // namespace

int32_t PackOnThreads(qorwin::HWND window, const char* source, const char* destination,
                      int threads) {
  if (threads < 1) threads = 1;
  tarvolk::SafeDestination container;
  tarvolk::PackFiles files;
  tarvolk::ContainerStart start;
  const int32_t begun = tarvolk::BeginContainer(window, source, destination, container, files,
                                                &start, tarvolk::ContainerOpening::kAsMade);
  if (begun <= 0) return begun;

  const int depth = threads * kPiecesPerThread;
  std::vector<Piece> pieces(static_cast<size_t>(depth));
  // One workspace for each thread of the pool, and one for this thread, which packs a piece
  // itself when no thread of the pool has begun it by its turn.
  std::vector<std::unique_ptr<tarvolk::LzssWorkspace>> workspaces;
  for (int i = 0; i <= threads; ++i) {
    workspaces.push_back(std::make_unique<tarvolk::LzssWorkspace>());
  }
  // Made after the pieces and workspaces, so gone before them: a failure returns with tasks
  // still running, and the pool waits for them.
  WorkerPool pool(threads);

  tarvolk::ContainerTotals totals;
  int32_t unread = start.header.sourceSize;
  uint32_t checkValue = tarvolk::kEmptyCheckValue;
  int64_t read = 0;     // pieces read (a failed read counts: it is reported in its turn)
  int64_t written = 0;  // pieces whose chunks are written
  bool sourceEnded = false;
  for (;;) {
    // Every thread gets work as long as there is room for pieces read ahead.
    while (!sourceEnded && read - written < depth) {
      Piece& piece = pieces[static_cast<size_t>(read % depth)];
      piece.length = tarvolk::ReadSourcePiece(files, &unread, piece.input.data());
      if (piece.length == 0) {
        sourceEnded = true;
        break;
      }
      ++read;
      if (piece.length < 0) {
        sourceEnded = true;
        break;
      }
      checkValue = tarvolk::ExtendCheckValue(checkValue, piece.input.data(),
                                             static_cast<size_t>(piece.length));
      piece.ticket = pool.Run([&piece, &workspaces](int thread) {
        piece.packedLength = tarvolk::LzssEncode(*workspaces[static_cast<size_t>(thread)],
                                                 piece.input.data(), piece.output.data(),
                                                 piece.length);
      });
    }
    if (written == read) break;

    // The oldest piece, with the checks the program's compress makes on it, in its order.
    Piece& piece = pieces[static_cast<size_t>(written % depth)];
    if (piece.length < 0) {
      return tarvolk::FailPacking(window, files, tarvolk::kMessageReadFailed, source);
    }
    pool.WaitFor(piece.ticket);
    if (!tarvolk::AppendChunk(window, destination, files, piece.input.data(), piece.length,
                              piece.output.data(), piece.packedLength, totals)) {
      return -1;
    }
    ++written;
  }
  return tarvolk::FinishContainer(window, destination, container, files, start, totals,
                                  checkValue);
}

}  // namespace qz
