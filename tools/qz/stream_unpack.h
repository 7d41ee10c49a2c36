// The restore of a container read as a stream, for what the program's restore cannot do: write
// the restored bytes to standard output as they come (unpack -c) and decode without writing
// anything (test). It makes the restore's checks, with the same coder, in the same order: the
// header, each chunk's method and payload, a piece that would not fit or (where the check value
// is recorded) differs from its chunk's piece length, pieces beyond the recorded size, the
// restored size and the check value.
//
// The work is a loop of three steps per chunk, each its own function, so that reading ahead
// and decoding ahead on other threads can take the place of the loop without changing a check:
// read the chunk (ContainerStream::NextChunk), decode it (DecodePiece), verify and hand it on.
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
};

// The decoded piece of `chunk` with its payload at `payload`: the payload itself for a stored
// chunk, else the decoder's output in `output` (kLzssAreaSize bytes). `length` is set to the
// piece's length; false when the stream asks for more than the area holds.
bool DecodePiece(const tarvolk::ChunkHeader& chunk, const uint8_t* payload, uint8_t* output,
                 const uint8_t** piece, int32_t* length);

// Reads, checks and decodes the whole container of `stream`, handing each piece to `sink` as
// soon as it has passed the checks that can be made on it (the restored size and the check
// value can only be checked at the end, after the last piece was handed on). `sink` gives
// false when it could not take the bytes: the outcome is then kWriteFailed. `payload` and
// `output` are work areas of kLzssAreaSize bytes. `progress`, when given, advances by the
// bytes restored, of the recorded size.
UnpackOutcome UnpackStream(ContainerStream& stream, uint8_t* payload, uint8_t* output,
                           const std::function<bool(const uint8_t*, size_t)>& sink,
                           Progress* progress);

}  // namespace qz
