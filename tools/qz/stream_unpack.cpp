#include "tools/qz/stream_unpack.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "codec/check_value.h"
#include "codec/lzss.h"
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

UnpackOutcome Refused(UnpackOutcome outcome, FaultKind kind, std::string what) {
  outcome.sound = false;
  outcome.fault.kind = kind;
  outcome.fault.what = std::move(what);
  return outcome;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08" PRIX32, value);
  return text;
}

// One chunk on its way: read, decoded on some thread, checked and handed on in its turn. What
// the stream said when it was read (the end, a fault) waits in its place for its turn too.
struct ChunkInFlight {
  WorkArea payload;
  WorkArea output;
  ContainerStream::Next next = ContainerStream::Next::kEnd;
  Fault fault;
  tarvolk::ChunkHeader header{};
  int64_t number = 0;
  // Set by the decoding, once its task has run: the piece, and its part of the check value,
  // taken while its bytes are still at hand on the thread that made them.
  bool whole = false;
  const uint8_t* piece = nullptr;
  int32_t length = 0;
  uint32_t checkValuePart = 0;
  uint64_t ticket = 0;
};

void Decode(ChunkInFlight& chunk, bool checked) {
  chunk.whole = DecodePiece(chunk.header, chunk.payload.data(), chunk.output.data(), &chunk.piece,
                            &chunk.length);
  if (checked && chunk.whole) {
    chunk.checkValuePart =
        tarvolk::CheckValuePart(chunk.piece, static_cast<size_t>(chunk.length));
  }
}

}  // namespace

bool DecodePiece(const tarvolk::ChunkHeader& chunk, const uint8_t* payload, uint8_t* output,
                 const uint8_t** piece, int32_t* length) {
  if (chunk.method == tarvolk::kMethodStored) {
    *piece = payload;
    *length = chunk.payloadLength;
    return true;
  }
  bool outputFull = false;
  *length = tarvolk::LzssDecode(payload, output, chunk.payloadLength, &outputFull);
  *piece = output;
  return !outputFull;
}

UnpackOutcome UnpackStream(ContainerStream& stream, int threads, const PieceSink& sink,
                           Progress* progress) {
  if (!stream.ReadHeader()) {
    UnpackOutcome outcome;
    outcome.fault = stream.fault();
    return outcome;
  }
  return UnpackChunks(stream, threads, sink, progress);
}

UnpackOutcome UnpackChunks(ContainerStream& stream, int threads, const PieceSink& sink,
                           Progress* progress) {
  UnpackOutcome outcome;
  const tarvolk::ContainerHeader& header = stream.header();
  outcome.checked = tarvolk::ReadCheckMark(header, &outcome.checkValue);
  const uint64_t recordedSize = static_cast<uint64_t>(header.sourceSize);
  if (progress != nullptr) progress->SetTotalIfUnknown(recordedSize);

  const int decoders = threads < kMostDecodingThreads ? threads : kMostDecodingThreads;
  const int64_t depth = decoders > 1 ? int64_t{decoders} * kTasksPerThread * kChunksPerTask : 1;
  std::vector<ChunkInFlight> chunks(static_cast<size_t>(depth));
  // Made after the chunks, so gone before them: a fault returns with decodes still running,
  // and the pool waits for them.
  std::unique_ptr<WorkerPool> pool;
  if (decoders > 1) pool = std::make_unique<WorkerPool>(decoders);

  const bool checked = outcome.checked;
  uint32_t checkValue = tarvolk::kEmptyCheckValue;
  int64_t read = 0;       // chunks read, with the end or the fault that stopped the reading
  int64_t decoding = 0;   // chunks given to a decoding task (or decoded), a run at a time
  int64_t handed = 0;     // chunks checked and handed on
  bool readingEnded = false;
  bool waited = false;    // whether the task of `lastWaited` has been waited for
  uint64_t lastWaited = 0;
  // The chunks read since the last run was given out, up to the first that is no chunk.
  const auto giveOutRun = [&] {
    int64_t end = decoding;
    while (end < read && chunks[static_cast<size_t>(end % depth)].next ==
                             ContainerStream::Next::kChunk) {
      ++end;
    }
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
      ChunkInFlight& chunk = chunks[static_cast<size_t>(read % depth)];
      chunk.next = stream.NextChunk(&chunk.header, chunk.payload.data());
      ++read;
      if (chunk.next != ContainerStream::Next::kChunk) {
        chunk.fault = stream.fault();
        readingEnded = true;
        giveOutRun();
        break;
      }
      chunk.number = stream.chunkNumber();
      if (read - decoding >= (pool ? kChunksPerTask : 1)) giveOutRun();
    }
    // The chunk whose turn it is may still be among those read but not yet given out.
    if (decoding <= handed) giveOutRun();

    ChunkInFlight& chunk = chunks[static_cast<size_t>(handed % depth)];
    if (chunk.next == ContainerStream::Next::kEnd) break;
    if (chunk.next == ContainerStream::Next::kFault) {
      outcome.fault = chunk.fault;
      return outcome;
    }
    if (pool && (!waited || chunk.ticket != lastWaited)) {
      pool->WaitFor(chunk.ticket);
      lastWaited = chunk.ticket;
      waited = true;
    }
    const std::string number = "chunk " + std::to_string(chunk.number);
    if (!chunk.whole) {
      return Refused(outcome, FaultKind::kReadFailed,
                     number + ": decodes to more than a piece of 65520 bytes");
    }
    if (outcome.checked && chunk.length != chunk.header.pieceLength) {
      return Refused(outcome, FaultKind::kReadFailed,
                     number + ": gives " + std::to_string(chunk.length) +
                         " bytes, its header says " + std::to_string(chunk.header.pieceLength));
    }
    if (outcome.restored + static_cast<uint64_t>(chunk.length) > recordedSize) {
      return Refused(outcome, FaultKind::kIncomplete,
                     "the chunks give more than the recorded size of " +
                         std::to_string(recordedSize) + " bytes");
    }
    if (outcome.checked) {
      checkValue = tarvolk::JoinCheckValuePart(checkValue, chunk.checkValuePart,
                                               static_cast<size_t>(chunk.length));
    }
    if (!sink(chunk.piece, static_cast<size_t>(chunk.length))) {
      outcome.failedMethod = chunk.header.method;
      return Refused(outcome, FaultKind::kWriteFailed, "the restored bytes could not be written");
    }
    outcome.restored += static_cast<uint64_t>(chunk.length);
    ++handed;
    if (progress != nullptr) progress->Advance(outcome.restored);
  }
  if (outcome.restored != recordedSize) {
    return Refused(outcome, FaultKind::kIncomplete,
                   "the chunks give " + std::to_string(outcome.restored) +
                       " bytes, the header records " + std::to_string(recordedSize));
  }
  if (outcome.checked && checkValue != outcome.checkValue) {
    return Refused(outcome, FaultKind::kReadFailed,
                   "check value mismatch: recorded " + Hex(outcome.checkValue) +
                       ", the restored bytes give " + Hex(checkValue));
  }
  outcome.sound = true;
  return outcome;
}

}  // namespace qz
