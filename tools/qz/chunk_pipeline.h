// The restore of a container's chunks with their pieces decoded ahead, for what the program's
// restore cannot do: write the restored bytes to standard output as they come (unpack -c),
// decode without writing anything (test, info), and restore on several threads
// (tools/qz/parallel_unpack.h). It reads through the restore's own stages
// (codec/container_reading.h), so it makes the same checks in the same order and finds the same
// faults.
//
// The work is three steps per chunk: read the chunk (ChunkReader::NextChunk), decode it
// (tarvolk::DecodeChunk, which uses nothing but its arguments), check it and hand it on. On
// several threads the calling thread reads chunks ahead and the others decode them, while every
// check and every hand-over stays on the calling thread in the chunks' order; a chunk that
// cannot be read is reported in its turn, after the chunks before it, as on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "codec/container_faults.h"
#include "tools/qz/chunk_reader.h"

namespace qz {

class Progress;

struct UnpackOutcome {
  tarvolk::ReadFault fault;  // the first fault found in the chunks' order; kNone when sound
  uint64_t restored = 0;     // bytes handed to the sink
  bool checked = false;      // the container carries the check mark and its check value
  uint32_t checkValue = 0;   // the recorded check value, when `checked`

  bool sound() const { return !fault.IsFault(); }
};

// The sink of the restored bytes: gives false when it could not take them.
using PieceSink = std::function<bool(const uint8_t* data, size_t length)>;

// Reads, checks and decodes the whole container of `reader`, handing each piece to `sink` as
// soon as it has passed the checks that can be made on it (the restored size and the check
// value can only be checked at the end, after the last piece was handed on). `sink` gives
// false when it could not take the bytes: the outcome is then kStoredPieceNotWritten or
// kPackedPieceNotWritten. Pieces are decoded on `threads` threads besides the calling one, at
// most four, a run of chunks read ahead at a time (1: on the calling thread, one chunk at a
// time); the outcome, the bytes handed on and the order of every check are the same for every
// number. `progress`, when given, advances by the bytes restored, of the recorded size.
UnpackOutcome UnpackStream(ChunkReader& reader, int threads, const PieceSink& sink,
                           Progress* progress);

// UnpackStream for a reader whose header has been read and found sound.
UnpackOutcome UnpackChunks(ChunkReader& reader, int threads, const PieceSink& sink,
                           Progress* progress);

}  // namespace qz
