// A stream (standard input) cut into the pieces of a container as its bytes come: every piece
// of kLzssAreaSize bytes but the last, however the writer on the other side of a pipe hands
// them over, so that its container is the one a file of the same bytes gives. The bytes are
// counted against the most a container can hold, which a stream does not tell beforehand.
#pragma once

#include <cstdint>

namespace qz {

class StreamPieces {
 public:
  // Why the pieces stopped before the end of the stream.
  enum class Stop {
    kNone,       // they have not (or the stream ended)
    kTooLarge,   // the stream holds more than `largest` bytes
    kReadError,  // a read failed; error() tells how
  };

  // Reads from `fd`, open for reading, and refuses a stream of more than `largest` bytes.
  StreamPieces(int fd, int64_t largest) : fd_(fd), largest_(largest) {}

  // Reads the next piece into `input` (kLzssAreaSize bytes), waiting for its bytes until the
  // piece is whole or the stream ends: gives its length, 0 at the end of the stream, -1 once
  // the bytes read exceed `largest` (kTooLarge, found by the piece that passes it) or a read
  // failed (kReadError). A PieceSource (tools/qz/piece_pipeline.h).
  int32_t Read(uint8_t* input);

  Stop stop() const { return stop_; }
  // The errno of the failed read, for kReadError.
  int error() const { return error_; }
  // The bytes read so far: once the pieces have ended, the size of the stream.
  int64_t total() const { return total_; }

 private:
  int fd_;
  int64_t largest_;
  int64_t total_ = 0;
  Stop stop_ = Stop::kNone;
  int error_ = 0;
};

}  // namespace qz
