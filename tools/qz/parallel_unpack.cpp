#include "tools/qz/parallel_unpack.h"

#include <vector>

#include "codec/container_faults.h"
#include "codec/container_reading.h"
#include "codec/gathered_writes.h"
#include "codec/operation_steps.h"
#include "codec/restore_steps.h"
#include "files/safe_destination.h"
#include "files/slot_table.h"
#include "tools/qz/chunk_pipeline.h"
#include "tools/qz/chunk_reader.h"

namespace qz {

namespace {

// The restored pieces gathered into writes of a megabyte (codec/gathered_writes.h): a write
// that falls short is the fault of the piece it stopped in, as the program's restore tells it.
// The pieces come in the chunks' order, the n-th from the n-th chunk the reader read.
class GatheredPieces {
 public:
  GatheredPieces(int16_t slot, const ChunkReader& reader) : slot_(slot), reader_(reader) {}

  // Takes the next piece, `length` bytes at `data` (at most kLzssAreaSize), writing the pieces
  // gathered first when there is no room for it: false after a short write (see fault()).
  bool Take(const uint8_t* data, size_t length) {
    if (!fault_.IsFault() && static_cast<size_t>(writes_.room()) < length) Write();
    if (fault_.IsFault()) return false;
    const auto count = static_cast<int32_t>(length);
    writes_.Add(data, count, static_cast<int32_t>(pieces_.size()));
    pieces_.push_back({taken_++, count});
    return true;
  }

  // Writes the pieces gathered: false after a short write, or one before (see fault()).
  bool Write() {
    if (fault_.IsFault()) return false;
    const int32_t stopped = writes_.WriteTo(slot_);
    if (stopped >= 0) {
      const GatheredPiece& piece = pieces_[static_cast<size_t>(stopped)];
      tarvolk::ContainerPiece lost;
      lost.length = piece.length;
      fault_ = tarvolk::PieceNotWritten(reader_.chunkTable()[static_cast<size_t>(piece.chunk)],
                                        lost);
    }
    pieces_.clear();
    return !fault_.IsFault();
  }

  // The fault of the piece a write fell short in: kStoredPieceNotWritten or
  // kPackedPieceNotWritten, after its chunk's method.
  const tarvolk::ReadFault& fault() const { return fault_; }

 private:
  struct GatheredPiece {
    int64_t chunk;  // its chunk, counting from 0
    int32_t length;
  };

  int16_t slot_;
  const ChunkReader& reader_;
  tarvolk::GatheredWrites writes_;
  std::vector<GatheredPiece> pieces_;  // those gathered, by the tag of their part
  int64_t taken_ = 0;
  tarvolk::ReadFault fault_;
};

}  // namespace

int32_t UnpackOnThreads(qorwin::HWND window, const char* container, const char* destination,
                        int threads) {
  // The program's steps before the chunks (codec/restore_steps.h), with their messages.
  if (!tarvolk::CheckRestoreFiles(window, container, destination)) return -1;
  tarvolk::RestoreFiles files;
  tarvolk::ContainerReading reading;
  tarvolk::ReadFault fault = tarvolk::OpenContainer(files, container, reading);
  if (fault.IsFault()) return tarvolk::FailRestoring(window, files, fault, container, destination);
  if (tarvolk::IsRestoredAlready(destination, reading.header)) {
    files.Close();
    return reading.header.sourceSize;
  }
  // The temporary file was made empty a moment ago; it is opened as it stands, not emptied
  // again: a file system that sees a file cut to nothing and written anew (ext4) writes it out
  // to the disk at every close, which would cost a third of the restore.
  tarvolk::SafeDestination restored;
  fault = tarvolk::CreateRestored(files, restored, container, destination,
                                   tarvolk::RestoredOpening::kAsMade);
  if (fault.IsFault()) return tarvolk::FailRestoring(window, files, fault, container, destination);

  // The chunks, read on through the container's slot, which stays open throughout (no message
  // is shown while it is), decoded on the other threads.
  ChunkReader reader(reading);
  reader.KeepChunkTable();
  GatheredPieces gathered(files.destination, reader);
  UnpackOutcome outcome = UnpackChunks(
      reader, threads,
      [&gathered](const uint8_t* data, size_t length) { return gathered.Take(data, length); },
      nullptr);
  // The pieces gathered are written before any later fault is told, as the program's restore
  // writes each in its turn.
  if (!gathered.Write()) outcome.fault = gathered.fault();
  if (!outcome.sound()) {
    return tarvolk::FailRestoring(window, files, outcome.fault, container, destination);
  }
  files.Close();
  // The restored file takes the date recorded in the header, and the destination's place.
  if (!tarvolk::FinishDestination(window, restored, destination,
                                  tarvolk::DecimalToDosDate(reading.header.sourceDate),
                                  tarvolk::DecimalToDosTime(reading.header.sourceTime))) {
    return -1;
  }
  return static_cast<int32_t>(outcome.restored);
}

}  // namespace qz
