/*
 * Reads a container strictly forwards through a callback and stops at the first thing wrong.
 * ReadHeader must succeed before NextChunk is called, which is then repeated until it gives kEnd
 * or kFault. Both draw their bytes through Read, whose running count consumed_ is compared with
 * the header's container size, and both leave the reason for a failure in fault_. Payloads are
 * delivered as stored, not unpacked.
 */
#include "tools/qz/container_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "codec/lzss.h"

namespace qz {

using tarvolk::kChunkHeaderSize;
using tarvolk::kContainerHeaderSize;

// The descriptor is captured by value and not closed here; it stays the caller's to close.
ContainerStream::ContainerStream(int fd, std::optional<uint64_t> knownSize)
    : ContainerStream(
          [fd](uint8_t* data, size_t count, std::string* error) -> int64_t {
            for (;;) {
              const ssize_t got = ::read(fd, data, count);
              if (got >= 0) return got;
              // A signal that interrupts the read is no error, so the same read is tried again.
              if (errno == EINTR) continue;
              *error = std::strerror(errno);
              return -1;
            }
          },
          knownSize) {}

ContainerStream::ContainerStream(Reader reader, std::optional<uint64_t> knownSize)
    : reader_(std::move(reader)), knownSize_(knownSize) {}

// Gives false every time, so that a check can record its fault and return in one statement.
bool ContainerStream::Refuse(FaultKind kind, std::string what) {
  fault_.kind = kind;
  fault_.what = std::move(what);
  return false;
}

// A pipe may give less than was asked, so this goes on until `count` bytes are there or the input
// ends: a 64-byte header may come as 40 and then 24. A total below `count` therefore means the end
// of the input.
int64_t ContainerStream::Read(uint8_t* data, size_t count) {
  size_t total = 0;
  while (total < count) {
    std::string error;
    const int64_t got = reader_(data + total, count - total, &error);
    if (got < 0) {
      Refuse(FaultKind::kReadFailed, "read error: " + error);
      return -1;
    }
    if (got == 0) break;
    total += static_cast<size_t>(got);
  }
  consumed_ += total;
  return static_cast<int64_t>(total);
}

bool ContainerStream::ReadHeader() {
  uint8_t bytes[kContainerHeaderSize];
  const int64_t got = Read(bytes, sizeof(bytes));
  if (got < 0) return false;
  if (got < kContainerHeaderSize) {
    return Refuse(FaultKind::kNotContainer, "not a QZ container: shorter than the 64-byte header");
  }
  header_ = tarvolk::ReadContainerHeader(bytes);
  if (header_.magic[0] != 'Q' || header_.magic[1] != 'Z') {
    return Refuse(FaultKind::kNotContainer,
                  "not a QZ container: it does not begin with \"QZ\"");
  }
  // The sign is tested before the cast, which would turn a negative size into a huge one. Without
  // a known size this check waits until NextChunk meets the end.
  if (knownSize_ && (header_.containerSize < 0 ||
                     static_cast<uint64_t>(header_.containerSize) != *knownSize_)) {
    return Refuse(FaultKind::kNotContainer,
                  "not a QZ container: the header's container size " +
                      std::to_string(header_.containerSize) + " is not the file's size " +
                      std::to_string(*knownSize_) +
                      (header_.containerSize == 0 ? " (it was never finished)" : ""));
  }
  // The order of the checks decides the message: a file of the wrong size is reported as no
  // container, whatever its version.
  if (header_.version != tarvolk::kContainerVersion) {
    return Refuse(FaultKind::kUnsupportedVersion,
                  "version " + std::to_string(header_.version) + " is not supported (only 2 is)");
  }
  if (!tarvolk::HasSoundValues(header_)) {
    return Refuse(FaultKind::kNotContainer,
                  "not a QZ container: the header holds sizes or a date no writer produces");
  }
  return true;
}

ContainerStream::Next ContainerStream::NextChunk(tarvolk::ChunkHeader* chunk, uint8_t* payload) {
  // Taken before the count goes up, so messages number chunks from 0, as chunkNumber() does.
  const std::string number = "chunk " + std::to_string(chunks_);
  uint8_t bytes[kChunkHeaderSize];
  const int64_t got = Read(bytes, sizeof(bytes));
  if (got < 0) return Next::kFault;
  // Fewer bytes than a chunk header, or none, end the chunks. Such a remainder is already in
  // consumed_, so it must be covered by the recorded size. A container of just its 64-byte header
  // ends here at once, with 64 equal to 64.
  if (got < kChunkHeaderSize) {
    // The chunks end here; what a pipe gave must be the whole container, no more, no less.
    if (consumed_ != static_cast<uint64_t>(header_.containerSize)) {
      Refuse(FaultKind::kNotContainer,
             "not a QZ container: the header's container size " +
                 std::to_string(header_.containerSize) + " is not the " +
                 std::to_string(consumed_) + " bytes read" +
                 (header_.containerSize == 0 ? " (it was never finished)" : ""));
      return Next::kFault;
    }
    return Next::kEnd;
  }
  *chunk = tarvolk::ReadChunkHeader(bytes);
  // Counted before the checks, so after a fault below chunkNumber() names the refused chunk.
  ++chunks_;
  if (chunk->method != tarvolk::kMethodStored && chunk->method != tarvolk::kMethodLzss) {
    Refuse(FaultKind::kUnsupportedVersion,
           number + ": unknown method " + std::to_string(chunk->method));
    return Next::kFault;
  }
  // Must come before the payload is read, because the caller's area holds no more than
  // kLzssAreaSize bytes.
  if (chunk->payloadLength < 0 || chunk->payloadLength > tarvolk::kLzssAreaSize) {
    // Shown unsigned, so a stored -1 reads as 4294967295 in the message.
    const auto claimed = static_cast<uint32_t>(chunk->payloadLength);
    Refuse(FaultKind::kReadFailed, number + ": a payload of " + std::to_string(claimed) +
                                       " bytes, more than a piece of 65520 can need");
    return Next::kFault;
  }
  // A length of 0 passes: Read returns 0 without calling the reader.
  const int64_t read = Read(payload, static_cast<size_t>(chunk->payloadLength));
  if (read < 0) return Next::kFault;
  if (read != chunk->payloadLength) {
    Refuse(FaultKind::kReadFailed, number + ": cut short, " + std::to_string(read) + " of " +
                                       std::to_string(chunk->payloadLength) + " payload bytes");
    return Next::kFault;
  }
  // Bytes beyond the recorded size are no part of the container.
  if (consumed_ > static_cast<uint64_t>(header_.containerSize)) {
    // With a recorded size of 100, a chunk ending at byte 120 is refused even though its payload
    // arrived whole.
    Refuse(FaultKind::kNotContainer,
           number + " ends past the header's container size " +
               std::to_string(header_.containerSize));
    return Next::kFault;
  }
  return Next::kChunk;
}

}  // namespace qz
