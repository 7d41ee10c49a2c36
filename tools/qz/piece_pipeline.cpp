#include "tools/qz/piece_pipeline.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/qz/work_area.h"
#include "tools/qz/worker_pool.h"

namespace qz {

namespace {

// Pieces read ahead for every packing thread, and two more: enough that no thread waits while
// the oldest piece is written and the next one read, few enough that memory stays small (two
// work areas a piece).
constexpr int kPiecesPerThread = 2;
constexpr int kPiecesBesideThreads = 2;

// One piece on its way: read, packed on some thread, written in its turn.
struct Piece {
  WorkArea input;
  WorkArea output;
  int32_t length = 0;        // bytes read; -1 when the read failed
  int32_t packedLength = 0;  // the encoder's result, once the packing task has run
  uint32_t checkPart = 0;    // the piece's part of the check value, likewise
  uint64_t ticket = 0;
};

// One thread, one piece at a time: read, pack, write. At a level each piece is read where the
// encoder works on it, which then need not copy it first.
PackedPieces PackInTurn(const PieceSource& source, const ChunkWriter& writer,
                        tarvolk::LzssLevel level, const CodeArea& codeArea) {
  tarvolk::LzssWorkspace workspace(level);
  Piece piece;
  uint8_t* input = tarvolk::LzssInputArea(workspace);
  if (input == nullptr) input = piece.input.data();
  PackedPieces result;
  for (;;) {
    piece.length = source(input);
    if (piece.length == 0) return result;
    if (piece.length < 0) {
      result.end = PiecesEnd::kReadFailed;
      return result;
    }
    uint8_t* output = codeArea ? codeArea() : piece.output.data();
    if (output == nullptr) {
      result.end = PiecesEnd::kWriteFailed;
      return result;
    }
    piece.packedLength = tarvolk::LzssEncode(workspace, input, output, piece.length);
    if (!writer(input, piece.length, output, piece.packedLength)) {
      result.end = PiecesEnd::kWriteFailed;
      return result;
    }
    result.checkValue =
        tarvolk::ExtendCheckValue(result.checkValue, input, static_cast<size_t>(piece.length));
  }
}

// The pieces between the reading thread and the writing one: a ring of `depth` pieces, piece k
// in place k mod depth, which the reader fills while fewer than `depth` are read and not yet
// written.
class PieceRing {
 public:
  explicit PieceRing(int depth) : pieces_(static_cast<size_t>(depth)), depth_(depth) {}

  Piece& At(int64_t number) { return pieces_[static_cast<size_t>(number % depth_)]; }

  // For the reader: waits for room for piece `number`; false when the writer stopped it.
  bool WaitForRoom(int64_t number) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || number - written_ < depth_; });
    return !stopped_;
  }
  // For the reader: piece `number` is read (its length set, its packing queued), or the source
  // has ended there (`last`).
  void Read(int64_t number, bool last) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (At(number).length != 0) read_ = number + 1;
    if (last) ended_ = true;
    changed_.notify_all();
  }
  // For the writer: waits until piece `number` is read; false when the source ended before it.
  bool WaitForPiece(int64_t number) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return read_ > number || ended_; });
    return read_ > number;
  }
  // For the writer: piece `number` is written, its place free.
  void Written(int64_t number) {
    std::lock_guard<std::mutex> lock(mutex_);
    written_ = number + 1;
    changed_.notify_all();
  }
  // For the writer: the reader is to read no more.
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

 private:
  std::vector<Piece> pieces_;
  int64_t depth_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int64_t read_ = 0;     // pieces read
  int64_t written_ = 0;  // pieces written
  bool ended_ = false;   // the reader has read its last piece
  bool stopped_ = false;
};

// The thread that reads the source ahead and queues each piece's packing; joined when it goes
// out of scope, after being told to stop.
class Reader {
 public:
  explicit Reader(PieceRing& ring) : ring_(ring) {}
  ~Reader() { Join(); }

  // Starts the thread; false when the system gives none (a process limit).
  bool Start(WorkerPool& pool, const PieceSource& source,
             std::vector<std::unique_ptr<tarvolk::LzssWorkspace>>& workspaces) {
    try {
      thread_ = std::thread([this, &pool, &source, &workspaces] { Run(pool, source, workspaces); });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Stops the reading and waits for the thread: the source is then the caller's again.
  void Join() {
    if (!thread_.joinable()) return;
    ring_.Stop();
    thread_.join();
  }

 private:
  void Run(WorkerPool& pool, const PieceSource& source,
           std::vector<std::unique_ptr<tarvolk::LzssWorkspace>>& workspaces) {
    for (int64_t number = 0;; ++number) {
      if (!ring_.WaitForRoom(number)) return;
      Piece& piece = ring_.At(number);
      piece.length = source(piece.input.data());
      if (piece.length > 0) {
        piece.ticket = pool.Run([&piece, &workspaces](int thread) {
          piece.checkPart =
              tarvolk::CheckValuePart(piece.input.data(), static_cast<size_t>(piece.length));
          piece.packedLength = tarvolk::LzssEncode(*workspaces[static_cast<size_t>(thread)],
                                                   piece.input.data(), piece.output.data(),
                                                   piece.length);
        });
      }
      ring_.Read(number, piece.length <= 0);
      if (piece.length <= 0) return;
    }
  }

  PieceRing& ring_;
  std::thread thread_;
};

}  // namespace

PackedPieces PackPieces(const PieceSource& source, const ChunkWriter& writer, int threads,
                        tarvolk::LzssLevel level, const CodeArea& codeArea) {
  if (threads <= 1) return PackInTurn(source, writer, level, codeArea);

  PieceRing ring(threads * kPiecesPerThread + kPiecesBesideThreads);
  // One workspace for each thread of the pool, and one for this thread, which packs a piece
  // itself when no thread of the pool has begun it by its turn.
  std::vector<std::unique_ptr<tarvolk::LzssWorkspace>> workspaces;
  for (int i = 0; i <= threads; ++i) {
    workspaces.push_back(std::make_unique<tarvolk::LzssWorkspace>(level));
  }
  // Made after the pieces and workspaces, so gone before them: a failure returns with tasks
  // still running, and the pool waits for them; the reader is joined before the pool goes.
  WorkerPool pool(threads);
  Reader reader(ring);
  // A system that gives no more threads leaves every piece to this one.
  if (!reader.Start(pool, source, workspaces)) return PackInTurn(source, writer, level, codeArea);

  PackedPieces result;
  for (int64_t number = 0; ring.WaitForPiece(number); ++number) {
    // The oldest piece, in its turn.
    Piece& piece = ring.At(number);
    if (piece.length < 0) {
      reader.Join();
      result.end = PiecesEnd::kReadFailed;
      return result;
    }
    pool.WaitFor(piece.ticket);
    if (!writer(piece.input.data(), piece.length, piece.output.data(), piece.packedLength)) {
      // The source is the caller's again once the reader has stopped.
      reader.Join();
      result.end = PiecesEnd::kWriteFailed;
      return result;
    }
    result.checkValue = tarvolk::JoinCheckValuePart(result.checkValue, piece.checkPart,
                                                    static_cast<size_t>(piece.length));
    ring.Written(number);
  }
  reader.Join();
  return result;
}

}  // namespace qz
