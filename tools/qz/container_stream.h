// A container read front to back, from a file descriptor as a pipe gives it or through any
// other reader: the header, then one chunk after another, each with the checks the restore
// makes, never seeking. What is
// wrong is told in a Fault: the kind of the restore's message, and the words qz test prints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "codec/container_format.h"

namespace qz {

// What went wrong, as the restore would report it.
enum class FaultKind {
  kNone,
  kNotContainer,        // the not-a-container message
  kUnsupportedVersion,  // the unsupported-version message
  kReadFailed,          // message 75: a read error, a payload or piece that is not as recorded
  kIncomplete,          // message 77: the pieces do not give the recorded size
  kWriteFailed,         // the restored bytes could not be written out
};

struct Fault {
  FaultKind kind = FaultKind::kNone;
  std::string what;  // e.g. "chunk 3: unknown method 1"
};

class ContainerStream {
 public:
  // Reads up to `count` bytes into `data`: the count read, 0 at the end, or -1 after a read
  // error with its words in `error`.
  using Reader = std::function<int64_t(uint8_t* data, size_t count, std::string* error)>;

  // Reads from `fd`, open for reading. `knownSize` is the file's size when it has one (a
  // regular file): the header's container size is checked against it before any chunk is
  // read; for a pipe it is checked against the bytes read once they end.
  ContainerStream(int fd, std::optional<uint64_t> knownSize);

  // Reads through `reader`, with `knownSize` as above.
  ContainerStream(Reader reader, std::optional<uint64_t> knownSize);

  // Reads and checks the header: magic, size, version and values that a writer can produce.
  bool ReadHeader();
  const tarvolk::ContainerHeader& header() const { return header_; }

  enum class Next { kChunk, kEnd, kFault };

  // Reads the next chunk's header and its payload into `payload` (an area of kLzssAreaSize
  // bytes), after checking its method and payload length. kEnd when no whole chunk header is
  // left: then the bytes read must have been the header's container size, else kFault.
  Next NextChunk(tarvolk::ChunkHeader* chunk, uint8_t* payload);

  // The number of the chunk NextChunk gave last (0 for the first).
  int64_t chunkNumber() const { return chunks_ - 1; }
  // The bytes read so far.
  uint64_t consumed() const { return consumed_; }
  const Fault& fault() const { return fault_; }

 private:
  // Reads up to `count` bytes; the count read, or -1 after a read error (the fault set).
  int64_t Read(uint8_t* data, size_t count);
  bool Refuse(FaultKind kind, std::string what);

  Reader reader_;
  std::optional<uint64_t> knownSize_;
  tarvolk::ContainerHeader header_{};
  uint64_t consumed_ = 0;
  int64_t chunks_ = 0;
  Fault fault_;
};

}  // namespace qz
