// The restore of a container read as a stream, for what the program's restore cannot do: write
// the restored bytes to standard output as they come (unpack -c), decode without writing
// anything (test), and restore on several threads (tools/qz/parallel_unpack.h). It makes the
// restore's checks, with the same coder, in the same order: the header, each chunk's method and
// payload, a piece that would not fit or (where the check value is recorded) differs from its
// chunk's piece length, pieces beyond the recorded size, the restored size and the check value.
//
// The work is three steps per chunk: read the chunk (ContainerStream::NextChunk), decode it
// (DecodePiece, which uses nothing but its arguments), verify and hand it on. On several threads
// the calling thread reads chunks ahead and the others decode them, while every check and every
// hand-over stays on the calling thread in the chunks' order; a chunk that cannot be read is
// reported in its turn, after the chunks before it, as on one thread.
#pragma once

#include <cstdint>
#include <functional>

#include "tools/qz/container_stream.h"

namespace qz {

class Progress;

struct UnpackOutcome {
  bool sound = false;       // every check passed; `fault` says otherwise
  Fault fault;
  uint64_t restored = 0;    // bytes handed to the sink
  bool checked = false;     // the container records a check value
  uint32_t checkValue = 0;  // the recorded check value, when `checked`
  uint16_t failedMethod = 0;  // for kWriteFailed: the method of the chunk the sink refused
};

// The decoded piece of `chunk` with its payload at `payload`: the payload itself for a stored
// chunk, else the decoder's output in `output` (kLzssAreaSize bytes). `length` is set to the
// piece's length; false when the stream asks for more than the area holds.
bool DecodePiece(const tarvolk::ChunkHeader& chunk, const uint8_t* payload, uint8_t* output,
                 const uint8_t** piece, int32_t* length);

// The sink of the restored bytes: gives false when it could not take them.
using PieceSink = std::function<bool(const uint8_t* data, size_t length)>;

// Reads, checks and decodes the whole container of `stream`, handing each piece to `sink` as
// soon as it has passed the checks that can be made on it (the restored size and the check
// value can only be checked at the end, after the last piece was handed on). `sink` gives
// false when it could not take the bytes: the outcome is then kWriteFailed. Pieces are decoded
// on `threads` threads besides the calling one, at most four, a run of chunks read ahead at a
// time (1: on the calling thread, one chunk at a time); the outcome, the bytes handed on and
// the order of every check are the same for every number. `progress`, when given, advances by the bytes
// restored, of the recorded size.
UnpackOutcome UnpackStream(ContainerStream& stream, int threads, const PieceSink& sink,
                           Progress* progress);

// UnpackStream for a stream whose header has been read and found sound (ReadHeader).
UnpackOutcome UnpackChunks(ContainerStream& stream, int threads, const PieceSink& sink,
                           Progress* progress);

}  // namespace qz
