#include "tools/qz/stream_pieces.h"

#include <cerrno>

#include "codec/lzss.h"
#include "tools/qz/descriptor_io.h"

namespace qz {

int32_t StreamPieces::Read(uint8_t* input) {
  if (stop_ != Stop::kNone) return -1;
  // A pipe gives what its writer has written so far: the read goes on until the piece is
  // whole or the stream ends.
  const ssize_t got = ReadFully(fd_, input, static_cast<size_t>(tarvolk::kLzssAreaSize));
  if (got < 0) {
    error_ = errno;
    stop_ = Stop::kReadError;
    return -1;
  }
  const auto length = static_cast<size_t>(got);
  total_ += static_cast<int64_t>(length);
  if (total_ > largest_) {
    stop_ = Stop::kTooLarge;
    return -1;
  }
  return static_cast<int32_t>(length);
}

}  // namespace qz
