#include "tools/qz/chunk_pipeline.h"

#include <memory>
#include <vector>

#include "codec/check_value.h"
#include "codec/container_reading.h"
#include "codec/restore_steps.h"
#include "tools/qz/progress.h"
#include "tools/qz/work_area.h"
#include "tools/qz/worker_pool.h"

namespace qz {

namespace {

// Chunks are decoded a run at a time: a decode takes some 60 microseconds, so that handing each
// one to a thread of its own and back would cost as much again in waking threads.
constexpr int kChunksPerTask = 8;

// Runs read ahead for every decoding thread.
constexpr int kTasksPerThread = 2;

// The calling thread checks and writes the pieces at about three times the speed one thread
// decodes them: more decoding threads than this only take memory.
constexpr int kMostDecodingThreads = 4;

// One chunk on its way: read, decoded on some thread, checked and handed on in its turn. What
// the reading said (the end, a fault) waits in its place for its turn too.
struct ChunkInFlight {
  WorkArea payload;
  WorkArea output;
  tarvolk::ReadFault readFault;  // the fault that stopped the reading here
  tarvolk::ContainerChunk chunk;
  // Set by the decoding, once its task has run: the piece, and its part of the check value,
  // taken while its bytes are still at hand on the thread that made them.
  tarvolk::ContainerPiece piece;
  uint32_t checkValuePart = 0;
  uint64_t ticket = 0;

  bool IsChunk() const { return !readFault.IsFault() && chunk.present; }
};

void Decode(ChunkInFlight& flight, bool checked) {
  flight.piece = tarvolk::DecodeChunk(flight.chunk, flight.payload.data(), flight.output.data());
  if (checked && flight.piece.whole) {
    flight.checkValuePart =
        tarvolk::CheckValuePart(flight.piece.bytes, static_cast<size_t>(flight.piece.length));
  }
}

UnpackOutcome Outcome(const tarvolk::ContainerReading& reading, const tarvolk::ReadFault& fault) {
  UnpackOutcome outcome;
  outcome.fault = fault;
  outcome.restored = static_cast<uint64_t>(reading.restored);
  outcome.checked = reading.checked;
  outcome.checkValue = reading.recordedCheckValue;
  return outcome;
}

}  // namespace

UnpackOutcome UnpackStream(ChunkReader& reader, int threads, const PieceSink& sink,
                           Progress* progress) {
  const tarvolk::ReadFault fault = reader.ReadHeader();
  if (fault.IsFault()) return Outcome(reader.reading(), fault);
  return UnpackChunks(reader, threads, sink, progress);
}

UnpackOutcome UnpackChunks(ChunkReader& reader, int threads, const PieceSink& sink,
                           Progress* progress) {
  tarvolk::ContainerReading& reading = reader.reading();
  const uint64_t recordedSize = static_cast<uint64_t>(reading.header.sourceSize);
  if (progress != nullptr) progress->SetTotalIfUnknown(recordedSize);

  const int decoders = threads < kMostDecodingThreads ? threads : kMostDecodingThreads;
  const int64_t depth = decoders > 1 ? int64_t{decoders} * kTasksPerThread * kChunksPerTask : 1;
  std::vector<ChunkInFlight> chunks(static_cast<size_t>(depth));
  // Made after the chunks, so gone before them: a fault returns with decodes still running,
  // and the pool waits for them.
  std::unique_ptr<WorkerPool> pool;
  if (decoders > 1) pool = std::make_unique<WorkerPool>(decoders);

  const bool checked = reading.checked;
  int64_t read = 0;       // chunks read, with the end or the fault that stopped the reading
  int64_t decoding = 0;   // chunks given to a decoding task (or decoded), a run at a time
  int64_t handed = 0;     // chunks checked and handed on
  bool readingEnded = false;
  bool waited = false;    // whether the task of `lastWaited` has been waited for
  uint64_t lastWaited = 0;
  // The chunks read since the last run was given out, up to the first that is no chunk.
  const auto giveOutRun = [&] {
    int64_t end = decoding;
    while (end < read && chunks[static_cast<size_t>(end % depth)].IsChunk()) ++end;
    if (end == decoding) return;
    const int64_t first = decoding;
    const auto decodeRun = [&chunks, depth, first, end, checked](int) {
      for (int64_t i = first; i < end; ++i) Decode(chunks[static_cast<size_t>(i % depth)], checked);
    };
    if (pool) {
      const uint64_t ticket = pool->Run(decodeRun);
      for (int64_t i = first; i < end; ++i) chunks[static_cast<size_t>(i % depth)].ticket = ticket;
    } else {
      decodeRun(0);
    }
    decoding = end;
  };
  for (;;) {
    while (!readingEnded && read - handed < depth) {
      ChunkInFlight& flight = chunks[static_cast<size_t>(read % depth)];
      flight.readFault = reader.NextChunk(&flight.chunk, flight.payload.data());
      ++read;
      if (!flight.IsChunk()) {
        readingEnded = true;
        giveOutRun();
        break;
      }
      if (read - decoding >= (pool ? kChunksPerTask : 1)) giveOutRun();
    }
    // The chunk whose turn it is may still be among those read but not yet given out.
    if (decoding <= handed) giveOutRun();

    ChunkInFlight& flight = chunks[static_cast<size_t>(handed % depth)];
    if (flight.readFault.IsFault()) return Outcome(reading, flight.readFault);
    if (!flight.chunk.present) break;
    if (pool && (!waited || flight.ticket != lastWaited)) {
      pool->WaitFor(flight.ticket);
      lastWaited = flight.ticket;
      waited = true;
    }
    const tarvolk::ReadFault fault = tarvolk::CheckPiece(reading, flight.chunk, flight.piece);
    if (fault.IsFault()) return Outcome(reading, fault);
    if (!sink(flight.piece.bytes, static_cast<size_t>(flight.piece.length))) {
      return Outcome(reading, tarvolk::PieceNotWritten(flight.chunk, flight.piece));
    }
    tarvolk::TakePiecePart(reading, flight.piece.length, flight.checkValuePart);
    ++handed;
    if (progress != nullptr) progress->Advance(static_cast<uint64_t>(reading.restored));
  }
  return Outcome(reading, tarvolk::FinishReading(reading));
}

}  // namespace qz
